/*
 * Turns the text of device files into integers checked against the size of their type. ReadValue
 * splits off the node ID, takes a minus sign, reads the digits through ReadNumber and compares
 * them with LargestOf. Only the written number is checked here, as the node is not yet known;
 * ValueFor in Resolve.cpp checks the value once it is.
 */
#include "cli/dcf/ValueForms.h"

#include <algorithm>

#include "cli/base/NumberForms.h"

namespace cli::dcf {

std::optional<uint64_t> ReadNumber(std::string_view text) {
    const std::optional<Number> number = cli::ReadNumber(text);
    if (!number) return std::nullopt;
    return number->overflow ? kNumberCap : std::min(number->magnitude, kNumberCap);
}

std::optional<IntegerType> IntegerTypeOf(uint64_t dataType) {
    switch (dataType) {
    case 0x0001: return IntegerType{1, false};
    case 0x0002: return IntegerType{1, true};
    case 0x0003: return IntegerType{2, true};
    case 0x0004: return IntegerType{4, true};
    case 0x0005: return IntegerType{1, false};
    case 0x0006: return IntegerType{2, false};
    case 0x0007: return IntegerType{4, false};
    default: return std::nullopt;
    }
}

// For 2 bytes this is (1 << 16) - 1 = 65535. Sizes above 4 count as 4, which keeps the shift at 32
// or less.
uint64_t LargestOf(uint8_t size) { return (uint64_t{1} << (8 * std::min<unsigned>(size, 4))) - 1; }

std::string BytesText(uint8_t size) { return std::to_string(size) + (size == 1 ? " byte" : " bytes"); }

std::variant<Value, std::string> ReadValue(std::string_view text, IntegerType type) {
    std::string quoted = "\"";
    quoted.append(text);
    quoted += '"';
    Value value;
    const NodeIdSplit split = SplitNodeId(text);
    value.plusNodeId = split.plusNodeId;
    std::string_view digits = split.number;
    bool negative = false;
    if (!split.plusNodeId && !digits.empty() && digits.front() == '-') {
        negative = true;
        digits.remove_prefix(1);
    }
    const std::optional<uint64_t> number = split.wellFormed ? ReadNumber(digits) : std::nullopt;
    if (!number) return quoted + " is not a number, $NODEID+<number> or <number>+$NODEID";

    const uint64_t largest = LargestOf(type.size);
    const std::string tooBig = quoted + " does not fit in " + BytesText(type.size);
    if (negative) {
        if (!type.isSigned) return quoted + " is negative, but the data type is unsigned";
        // For one signed byte largest is 255, so the bound is 128: -128 becomes 255 - 128 + 1 =
        // 128 (0x80) and -129 is refused. Zero is set apart because the formula would give 256.
        if (*number > largest / 2 + 1) return tooBig;
        value.number = *number == 0 ? 0 : static_cast<int64_t>(largest - *number + 1);
    } else {
        if (*number > largest) return tooBig;
        value.number = static_cast<int64_t>(*number);
    }
    return value;
}

}  // namespace cli::dcf
