// Where the PDO records stand in the object dictionary, and the types CiA 301 gives their
// sub-indices.
#pragma once

#include <cstdint>
#include <optional>

#include "cli/base/DataType.h"
#include "cli/base/PdoAddress.h"

namespace cli::dcf {

inline uint16_t LastSubIndexOf(PdoRecordKind kind) { return kind == PdoRecordKind::Mapping ? 64 : 6; }

// CiA 301's type of each PDO record sub-index, as its size in bytes: UNSIGNED8, UNSIGNED16 or
// UNSIGNED32. A file's DataType does not change it. Sub-index 4 of a communication record is
// reserved (a device may lack it, or abort any access to it): it has no type, and is never read,
// compared or written.
struct PdoSubIndexTypes {
    uint8_t communication[7];  // sub-indices 0 to 6; 0 for the reserved one
    uint8_t mappingCount;      // mapping sub-index 0
    uint8_t mappingEntry;      // mapping sub-indices 1 to 64
};
inline constexpr PdoSubIndexTypes kPdoSubIndexTypes{{1, 4, 1, 2, 0, 2, 1}, 1, 4};
inline constexpr uint8_t kReservedCommunicationSub = 4;

// Mapping sub-index 0 of a multiplexed PDO (CiA 301): not a count of entries.
inline constexpr uint8_t kSourceMultiplexed = 0xFE;       // SAM-MPDO
inline constexpr uint8_t kDestinationMultiplexed = 0xFF;  // DAM-MPDO
inline bool IsMultiplexedCount(int64_t count) {
    return count == kSourceMultiplexed || count == kDestinationMultiplexed;
}

// The size the table gives a sub-index; 0 for the reserved one.
inline uint8_t StandardSizeOf(PdoRecordKind kind, uint16_t sub) {
    if (kind == PdoRecordKind::Mapping) return sub == 0 ? kPdoSubIndexTypes.mappingCount : kPdoSubIndexTypes.mappingEntry;
    return sub <= 6 ? kPdoSubIndexTypes.communication[sub] : uint8_t{4};
}

// The type the table gives a sub-index: UNSIGNED8, UNSIGNED16 or UNSIGNED32; none for the reserved one.
inline std::optional<DataType> PdoSubIndexType(PdoRecordKind kind, uint16_t sub) {
    switch (StandardSizeOf(kind, sub)) {
        case 1: return DataType::Unsigned8;
        case 2: return DataType::Unsigned16;
        case 4: return DataType::Unsigned32;
        default: return std::nullopt;
    }
}

}  // namespace cli::dcf
