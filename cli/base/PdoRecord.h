// One PDO's two records as the commissioning program reads and writes them: the communication
// record's sub-indices, and the mapping record's count and entries.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "cli/base/PdoAddress.h"

namespace cli {

struct PdoRecord {
    std::map<uint8_t, uint32_t> communication;  // sub-index (0 to 6) -> value
    std::optional<uint8_t> entries;             // mapping sub-index 0
    std::vector<uint32_t> mapping;              // sub-indices 1 on
};

// Which parts of a record to read: communication sub-indices, and the mapping's sub-index 0 with
// its entries up to the larger of the count and `entriesAtLeast`.
struct RecordParts {
    std::set<uint8_t> communication;
    bool mapping = false;
    uint8_t entriesAtLeast = 0;
};

constexpr uint8_t kMaxEntries = 64;
constexpr uint8_t kSubCobId = 1;
constexpr uint32_t kCobIdNotValid = 0x80000000u;

}  // namespace cli
