// One mapping entry of a PDO: the object mapped and its length, packed as the mapping record's
// sub-indices hold it (index << 16 | sub-index << 8 | bits).
#pragma once

#include <cstdint>

namespace cli {

struct MappingEntry {
    uint16_t index = 0;
    uint8_t sub = 0;
    uint8_t bits = 0;

    static constexpr MappingEntry Unpack(uint32_t packed) {
        return {static_cast<uint16_t>(packed >> 16), static_cast<uint8_t>(packed >> 8), static_cast<uint8_t>(packed)};
    }
    constexpr uint32_t Packed() const { return uint32_t{index} << 16 | uint32_t{sub} << 8 | bits; }
    constexpr bool operator==(const MappingEntry&) const = default;
};

}  // namespace cli
