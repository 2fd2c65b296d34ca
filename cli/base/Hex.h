// Numbers as the reports write them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace cli {

// "0x1A00", "0x60000108": upper-case, no leading zeros.
std::string Hex(uint32_t value);
// "%X" as the dialog lists COB-IDs: "201".
std::string BareHex(uint32_t value);
// "%08X" as the dialog writes a mapping entry: "62000108".
std::string Hex8(uint32_t value);
// Bytes in the order given, two upper-case digits each, `between` between them: "0A 0B 0C".
std::string HexBytes(std::span<const uint8_t> bytes, const char* between = "");

}  // namespace cli
