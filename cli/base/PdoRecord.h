// One PDO's two records as the commissioning program reads and writes them: the communication
// record's sub-indices, and the mapping record's count and entries.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace cli {

enum class PdoKind : uint8_t { Rx = 0, Tx = 1 };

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

constexpr uint16_t kRxCommunication = 0x1400;
constexpr uint16_t kRxMapping = 0x1600;
constexpr uint16_t kTxCommunication = 0x1800;
constexpr uint16_t kTxMapping = 0x1A00;
constexpr uint16_t kPdosPerKind = 512;
constexpr uint8_t kMaxEntries = 64;

// PDO number n (1 to 512) of a kind lives at these indices.
constexpr uint16_t CommunicationIndex(PdoKind kind, uint16_t number) {
    return static_cast<uint16_t>((kind == PdoKind::Rx ? kRxCommunication : kTxCommunication) + number - 1);
}
constexpr uint16_t MappingIndex(PdoKind kind, uint16_t number) {
    return static_cast<uint16_t>((kind == PdoKind::Rx ? kRxMapping : kTxMapping) + number - 1);
}

constexpr uint8_t kSubCobId = 1;
constexpr uint32_t kCobIdNotValid = 0x80000000u;

}  // namespace cli
