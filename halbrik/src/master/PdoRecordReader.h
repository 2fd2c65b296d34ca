// One PDO's two records read into a HalbrikPdoRecord, as HalbrikReadPdoRecord describes: the
// communication sub-indices asked for, those the device lacks left out, and the mapping with as
// many entries as asked for or in use, bounded by the 64 a record has.
#pragma once

#include <cstdint>

#include "HalbrikRecords.h"
#include "objects/PdoObjects.h"
#include "sdo/IObjectAccess.h"

namespace halbrik {

class PdoRecordReader {
public:
    // `number` is 0-based: 0x1400 + number, 0x1800 + number.
    PdoRecordReader(sdo::IObjectAccess& access, uint8_t node, PdoType type, uint16_t number);

    // The library's status; `record` holds what was read before a failure.
    uint16_t Read(uint16_t want, uint8_t entriesAtLeast, HalbrikPdoRecord& record);
    // The device's abort code of the access that failed the read, or 0.
    uint32_t AbortCode() const { return abortCode_; }

private:
    uint16_t ReadCommunication(uint16_t want, HalbrikPdoRecord& record);
    uint16_t ReadMapping(uint8_t entriesAtLeast, HalbrikPdoRecord& record);
    uint16_t Fail(const sdo::AccessResult& result, uint16_t (*refused)(uint32_t));

    sdo::IObjectAccess& access_;
    uint8_t node_;
    uint16_t communication_;
    uint16_t mapping_;
    uint32_t abortCode_ = 0;
};

}  // namespace halbrik
