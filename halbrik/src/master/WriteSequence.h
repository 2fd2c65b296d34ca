// The writes of one operation, so that a failure part-way can write back what it changed,
// newest first. A write that went unanswered counts as made: the node may have applied it.
#pragma once

#include <cstdint>
#include <vector>

#include "sdo/IObjectAccess.h"

namespace halbrik {

class WriteSequence {
public:
    WriteSequence(sdo::IObjectAccess& access, uint8_t node) : access_(access), node_(node) {}

    sdo::AccessResult Write(uint16_t index, uint8_t subIndex, uint32_t value, uint8_t size, uint32_t before);
    // Writes back every change and gives `status`, or HALBRIK_DEVICE_LEFT_CHANGED when a
    // write-back fails, since the node then holds part of the operation; HALBRIK_BUS_UNAVAILABLE
    // when the bus is lost during the write-back, which the node may also be left holding.
    uint16_t Undo(uint16_t status);
    // What the node holds in an entry as far as the sequence knows: the newest value written
    // there and not written back, or `otherwise` when there is none.
    uint32_t Holds(uint16_t index, uint8_t subIndex, uint32_t otherwise) const;

private:
    struct Step {
        uint16_t index;
        uint8_t subIndex;
        uint8_t size;
        uint32_t value;
        uint32_t before;
    };
    sdo::IObjectAccess& access_;
    uint8_t node_;
    std::vector<Step> done_;  // oldest first; a step leaves once it is written back
};

}  // namespace halbrik
