#include "cli/base/Hex.h"

namespace cli {

std::string Hex(uint64_t value, HexForm form) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string digits;
    do {
        digits.insert(digits.begin(), kDigits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    if (digits.size() < form.digits) digits.insert(0, form.digits - digits.size(), '0');
    return form.prefix ? digits.insert(0, "0x") : digits;
}

std::string HexBytes(std::span<const uint8_t> bytes, std::string_view between) {
    std::string text;
    for (const uint8_t byte : bytes) {
        if (!text.empty()) text += between;
        text += Hex(byte, {2, false});
    }
    return text;
}

}  // namespace cli
