#include "cli/dcf/ValueForms.h"

#include <algorithm>

#include "cli/dcf/IniSections.h"

namespace cli::dcf {

std::optional<uint64_t> ReadNumber(std::string_view text) {
    unsigned base = 10;
    if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.size() > 1 && text[0] == '0') {
        base = 8;
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    uint64_t number = 0;
    for (const char c : text) {
        unsigned digit = 16;
        if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
        if (digit >= base) return std::nullopt;
        number = std::min(number * base + digit, kNumberCap);
    }
    return number;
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

uint64_t LargestOf(uint8_t size) { return (uint64_t{1} << (8 * std::min<unsigned>(size, 4))) - 1; }

std::string BytesText(uint8_t size) { return std::to_string(size) + (size == 1 ? " byte" : " bytes"); }

std::variant<Value, std::string> ReadValue(std::string_view text, IntegerType type) {
    std::string quoted = "\"";
    quoted.append(text);
    quoted += '"';
    Value value;
    std::optional<uint64_t> number;
    bool negative = false;
    if (const size_t at = Lowered(text).find("$nodeid"); at != std::string::npos) {
        value.plusNodeId = true;
        const std::string_view before = Trimmed(text.substr(0, at));
        const std::string_view after = Trimmed(text.substr(at + 7));
        if (before.empty() && after.empty()) number = 0;
        else if (before.empty() && after.front() == '+') number = ReadNumber(Trimmed(after.substr(1)));
        else if (after.empty() && before.back() == '+')
            number = ReadNumber(Trimmed(before.substr(0, before.size() - 1)));
    } else {
        std::string_view digits = text;
        if (!digits.empty() && digits.front() == '-') {
            negative = true;
            digits.remove_prefix(1);
        }
        number = ReadNumber(digits);
    }
    if (!number) return quoted + " is not a number, $NODEID+<number> or <number>+$NODEID";

    const uint64_t largest = LargestOf(type.size);
    const std::string tooBig = quoted + " does not fit in " + BytesText(type.size);
    if (negative) {
        if (!type.isSigned) return quoted + " is negative, but the data type is unsigned";
        if (*number > largest / 2 + 1) return tooBig;
        value.number = *number == 0 ? 0 : static_cast<int64_t>(largest - *number + 1);
    } else {
        if (*number > largest) return tooBig;
        value.number = static_cast<int64_t>(*number);
    }
    return value;
}

}  // namespace cli::dcf
