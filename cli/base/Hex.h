// Numbers in hexadecimal, as every report, message and written file spells them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace cli {

struct HexForm {
    unsigned digits = 0;  // at least this many, zeros in front
    bool prefix = true;   // "0x" in front
};

// Upper-case digits: "0x1A00"; {8} "0x06090011"; {0, false} "201" as the dialog lists COB-IDs;
// {8, false} "62000108" as the dialog writes a mapping entry.
std::string Hex(uint64_t value, HexForm form = {});

inline constexpr HexForm kBareHex{0, false};

// Bytes in the order given, two digits each, `between` them: "02 00 5E" with " ".
std::string HexBytes(std::span<const uint8_t> bytes, std::string_view between = "");

}  // namespace cli
