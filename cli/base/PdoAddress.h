// Where a PDO lives: its kind and its number (1 to 512, as CiA 301 and the dialog count them), with
// the indices of its two records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace cli {

enum class PdoKind : uint8_t { Rx = 0, Tx = 1 };

// Which of a PDO's two records.
enum class PdoRecordKind : uint8_t { Communication, Mapping };

inline constexpr uint16_t kPdosPerKind = 512;

struct PdoAddress {
    PdoKind kind = PdoKind::Rx;
    uint16_t number = 1;  // 1 to 512

    // 0x1400/0x1800 + number - 1.
    constexpr uint16_t CommunicationIndex() const {
        return static_cast<uint16_t>((kind == PdoKind::Rx ? 0x1400 : 0x1800) + number - 1);
    }
    // 0x1600/0x1A00 + number - 1.
    constexpr uint16_t MappingIndex() const {
        return static_cast<uint16_t>((kind == PdoKind::Rx ? 0x1600 : 0x1A00) + number - 1);
    }
    constexpr uint16_t IndexOf(PdoRecordKind record) const {
        return record == PdoRecordKind::Mapping ? MappingIndex() : CommunicationIndex();
    }
    // "TxPDO 1".
    std::string Name() const {
        return std::string(kind == PdoKind::Rx ? "RxPDO " : "TxPDO ") + std::to_string(number);
    }
    constexpr bool operator==(const PdoAddress&) const = default;
    constexpr auto operator<=>(const PdoAddress&) const = default;
};

// Which PDO's record an index is.
struct PdoRecordAt {
    PdoAddress pdo;
    PdoRecordKind record = PdoRecordKind::Communication;
};

// The PDO record at an index of 0x1400 to 0x1BFF, or none.
constexpr std::optional<PdoRecordAt> PdoRecordOf(uint16_t index) {
    if (index < 0x1400 || index > 0x1BFF) return std::nullopt;
    const unsigned offset = index - 0x1400u;
    const unsigned block = offset / kPdosPerKind;  // Rx communication, Rx mapping, Tx communication, Tx mapping
    return PdoRecordAt{{block / 2 == 0 ? PdoKind::Rx : PdoKind::Tx, static_cast<uint16_t>(offset % kPdosPerKind + 1)},
                       block % 2 == 0 ? PdoRecordKind::Communication : PdoRecordKind::Mapping};
}

constexpr bool IsMappingRecord(uint16_t index) {
    const auto at = PdoRecordOf(index);
    return at && at->record == PdoRecordKind::Mapping;
}

}  // namespace cli
