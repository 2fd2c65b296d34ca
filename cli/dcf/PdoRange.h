// Where the PDO records stand in the object dictionary, and the sizes CiA 301 gives their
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

// Sub-index 0 UNSIGNED8; communication: COB-ID UNSIGNED32, transmission type UNSIGNED8, inhibit
// time UNSIGNED16, reserved UNSIGNED8, event timer UNSIGNED16, SYNC start value UNSIGNED8; mapping
// entries UNSIGNED32.
inline uint8_t StandardSizeOf(PdoRecordKind kind, uint16_t sub) {
    static constexpr uint8_t kCommunication[] = {1, 4, 1, 2, 1, 2, 1};
    if (sub == 0) return 1;
    if (kind == PdoRecordKind::Mapping || sub > 6) return 4;
    return kCommunication[sub];
}

}  // namespace cli::dcf
