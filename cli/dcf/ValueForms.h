// Numbers and values in the forms device files write them, and the integer types PDO records use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "cli/dcf/DeviceFile.h"

namespace cli::dcf {

// Past any 4-byte value: a longer number reads as this, so it still fails its size check without
// the reading overflowing.
inline constexpr uint64_t kNumberCap = uint64_t{1} << 40;

// A number without a sign in cli::ReadNumber's forms, capped at kNumberCap. None when the text is
// not one.
std::optional<uint64_t> ReadNumber(std::string_view text);

struct IntegerType {
    uint8_t size = 4;  // 1, 2 or 4
    bool isSigned = false;
};
// BOOLEAN, INTEGER8 to INTEGER32 and UNSIGNED8 to UNSIGNED32 (0x0001 to 0x0007): the types a PDO
// record's sub-index may have. None for any other DataType.
std::optional<IntegerType> IntegerTypeOf(uint64_t dataType);

uint64_t LargestOf(uint8_t size);

// A value's text as `type` holds it: a number, `$NODEID+<number>`, `<number>+$NODEID` or `$NODEID`
// (0 plus the node's ID); spaces may stand around the `+`, and `$NODEID` is case-insensitive. A
// negative number is read for a signed type only, and kept as its two's complement in the type's
// size. The message when the text is no such value or does not fit in the type's size.
std::variant<Value, std::string> ReadValue(std::string_view text, IntegerType type);

std::string BytesText(uint8_t size);  // "1 byte", "4 bytes"

}  // namespace cli::dcf
