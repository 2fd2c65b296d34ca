// A node's object dictionary laid out entry by entry, for the master's operations in memory: an
// entry it does not hold is refused as an SDO server refuses it, every write is kept in order,
// and a rule may answer an access in the node's place.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdo/IObjectAccess.h"

class ScriptedDictionary final : public halbrik::sdo::IObjectAccess {
public:
    struct Access {
        bool write;
        uint16_t index;
        uint8_t subIndex;
        uint32_t value;  // written
    };
    using Rule = std::function<std::optional<halbrik::sdo::AccessResult>(const Access&)>;

    void SetTimeout(uint8_t, std::chrono::milliseconds) override {}
    halbrik::sdo::AccessResult Read(uint8_t node, uint16_t index, uint8_t subIndex, uint32_t& value) override;
    halbrik::sdo::AccessResult Write(uint8_t node, uint16_t index, uint8_t subIndex, uint32_t value,
                                     uint8_t size) override;
    // Whole values: an entry of `values`, else of `entries` as its 4 bytes. Counted and kept as
    // reads and writes are; a download to an entry of `entries` takes at most 4 bytes.
    halbrik::sdo::AccessResult Upload(uint8_t node, uint16_t index, uint8_t subIndex, std::vector<uint8_t>& data,
                                      size_t maxSize) override;
    halbrik::sdo::AccessResult Download(uint8_t node, uint16_t index, uint8_t subIndex,
                                        std::span<const uint8_t> data) override;

    std::map<std::pair<uint16_t, uint8_t>, uint32_t> entries;
    std::map<std::pair<uint16_t, uint8_t>, std::vector<uint8_t>> values;
    // Answers in the node's place when it gives a result; the access then changes nothing.
    Rule rule;
    // Every write as "1800.1=80000185" (index and value in hex, the sub-index in decimal),
    // answered or not, in order; and how many reads were made.
    std::vector<std::string> writes;
    int reads = 0;

private:
    halbrik::sdo::AccessResult Missing(uint16_t index) const;
};

// A rule that refuses the n-th write to (index, sub-index) with `abortCode`, or leaves it
// unanswered when the code is 0; n counts from 1.
ScriptedDictionary::Rule RefuseWrite(uint16_t index, uint8_t subIndex, uint32_t abortCode, int n = 1);
