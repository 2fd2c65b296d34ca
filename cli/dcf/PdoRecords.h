// The values a device file gives one PDO's two records, as read: each sub-index's value in a CiA
// 306 form (a number, or a number plus the node's ID), its size and its line.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "cli/base/PdoAddress.h"

namespace cli::dcf {

// A value in one of CiA 306's forms once read: a number, or a number plus the node's ID
// (`$NODEID+0x180`, `0x180+$NODEID`). A negative number of a signed type is held as its two's
// complement in the type's size (INTEGER16 -1 as 0xFFFF), so that every number is what is written.
struct Value {
    int64_t number = 0;
    bool plusNodeId = false;

    int64_t For(uint8_t node) const { return plusNodeId ? number + node : number; }
    bool operator==(const Value&) const = default;
};

// One sub-index of a PDO record: the value it is to hold (ParameterValue, or else DefaultValue;
// none when both are empty or missing), the bytes its data type takes, and the line that gave it.
struct SubValue {
    std::optional<Value> value;
    uint8_t size = 4;  // 1, 2 or 4
    int line = 0;
};

// The communication record 0x1400/0x1800 + n - 1 and the mapping record 0x1600/0x1A00 + n - 1 of
// PDO number n, as far as the file gives them. Mapping entries past the count in sub-index 0 are
// left out.
struct PdoRecords {
    PdoAddress pdo;
    std::map<uint8_t, SubValue> communication;  // sub-indices 1 to 6 that have a value
    // Sub-index 0 and entries 1 to its count, when sub-index 0 has a value; sub-index 0 alone when
    // it is 0xFE (SAM-MPDO) or 0xFF (DAM-MPDO), which mark a multiplexed PDO and count nothing.
    std::map<uint8_t, SubValue> mapping;
};

}  // namespace cli::dcf
