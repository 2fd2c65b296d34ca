// Where the PDO records stand in the object dictionary, and the types CiA 301 gives their
// sub-indices.
#pragma once

#include <cstdint>
#include <optional>

namespace cli::dcf {

enum class PdoRecordKind : uint8_t { Communication, Mapping };

struct PdoRecordAt {
    PdoRecordKind kind = PdoRecordKind::Communication;
    uint8_t type = 0;     // 0 RxPDO, 1 TxPDO
    uint16_t number = 0;  // 1 to 512
};

// 0x1400 RxPDO communication, 0x1600 RxPDO mapping, 0x1800 TxPDO communication, 0x1A00 TxPDO
// mapping, 512 records each.
inline std::optional<PdoRecordAt> PdoRecordOf(uint16_t index) {
    if (index < 0x1400 || index > 0x1BFF) return std::nullopt;
    const unsigned offset = index - 0x1400u;
    const unsigned block = offset / 0x200;
    return PdoRecordAt{block % 2 ? PdoRecordKind::Mapping : PdoRecordKind::Communication,
                       static_cast<uint8_t>(block / 2), static_cast<uint16_t>(offset % 0x200 + 1)};
}

inline uint16_t IndexOf(PdoRecordKind kind, uint8_t type, uint16_t number) {
    return static_cast<uint16_t>(0x1400 + 0x400 * type + (kind == PdoRecordKind::Mapping ? 0x200 : 0) + number - 1);
}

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

}  // namespace cli::dcf
