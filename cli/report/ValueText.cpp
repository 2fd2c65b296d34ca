/*
 * Decodes a value's little-endian bytes into text for people or a JSON value, by its data type
 * code. A table gives each known code a form, and the form picks the decoder, so integers of
 * different widths share one path. The width comes from the number of bytes given, not from the
 * table. A code the table lacks is shown as hexadecimal bytes. The text and JSON functions share
 * the decoders, and differ in quoting, the `hex` option and how an empty byte value appears.
 */
#include "cli/report/ValueText.h"

#include <cstring>
#include <iterator>

#include "cli/base/Hex.h"

namespace cli {

namespace {

// How a value is decoded and shown; ValueText and ValueJson each have a case for every form, so a
// new one needs both.
enum class Form : uint8_t { Boolean, Signed, Unsigned, Real, Text, Bytes, Utf16 };

struct TypeInfo {
    uint16_t code;
    const char* name;
    Form form;
};

// Searched by code rather than indexed, because the codes have gaps, such as 0x000C to 0x000E and
// 0x0017.
constexpr TypeInfo kTypes[] = {
    {0x0001, "BOOLEAN", Form::Boolean},        {0x0002, "INTEGER8", Form::Signed},
    {0x0003, "INTEGER16", Form::Signed},       {0x0004, "INTEGER32", Form::Signed},
    {0x0005, "UNSIGNED8", Form::Unsigned},     {0x0006, "UNSIGNED16", Form::Unsigned},
    {0x0007, "UNSIGNED32", Form::Unsigned},    {0x0008, "REAL32", Form::Real},
    {0x0009, "VISIBLE_STRING", Form::Text},    {0x000A, "OCTET_STRING", Form::Bytes},
    {0x000B, "UNICODE_STRING", Form::Utf16},   {0x000F, "DOMAIN", Form::Bytes},
    {0x0010, "INTEGER24", Form::Signed},       {0x0011, "REAL64", Form::Real},
    {0x0012, "INTEGER40", Form::Signed},       {0x0013, "INTEGER48", Form::Signed},
    {0x0014, "INTEGER56", Form::Signed},       {0x0015, "INTEGER64", Form::Signed},
    {0x0016, "UNSIGNED24", Form::Unsigned},    {0x0018, "UNSIGNED40", Form::Unsigned},
    {0x0019, "UNSIGNED48", Form::Unsigned},    {0x001A, "UNSIGNED56", Form::Unsigned},
    {0x001B, "UNSIGNED64", Form::Unsigned},
};

const TypeInfo* Find(uint16_t code) {
    for (const TypeInfo& type : kTypes)
        if (type.code == code) return &type;
    return nullptr;
}

// Little-endian: {0x34, 0x12} gives 0x1234. Bytes past the eighth are ignored, and no bytes give
// 0.
uint64_t Unsigned(const std::vector<uint8_t>& bytes) {
    uint64_t value = 0;
    // The test comes before the decrement, so the unsigned index ends after 0 without wrapping
    // into the body.
    for (size_t i = std::min<size_t>(bytes.size(), 8); i-- > 0;) value = value << 8 | bytes[i];
    return value;
}

// Extends the sign from the top bit of the bytes present. One byte 0xFE: 0xFE ^ 0x80 is 0x7E, and
// 0x7E - 0x80 is -2.
int64_t Signed(const std::vector<uint8_t>& bytes) {
    const uint64_t value = Unsigned(bytes);
    const size_t bits = std::min<size_t>(bytes.size(), 8) * 8;
    // With no bytes the shift below would have an invalid count; eight bytes already fill the
    // result.
    if (bits == 0 || bits == 64) return static_cast<int64_t>(value);
    const uint64_t sign = uint64_t{1} << (bits - 1);
    return static_cast<int64_t>((value ^ sign) - sign);
}

// The length decides, not the type code: four bytes are a float, any other number is taken as the
// bit pattern of a double. memcpy reinterprets the bits without breaking the aliasing rules.
double Real(const std::vector<uint8_t>& bytes) {
    if (bytes.size() == 4) {
        float f = 0;
        const auto raw = static_cast<uint32_t>(Unsigned(bytes));
        std::memcpy(&f, &raw, sizeof f);
        return f;
    }
    double d = 0;
    const uint64_t raw = Unsigned(bytes);
    std::memcpy(&d, &raw, sizeof d);
    return d;
}

std::string HexBytes(const std::vector<uint8_t>& bytes) {
    std::string text;
    for (uint8_t byte : bytes) text += Hex(byte, {2, false});
    return text;
}

// UTF-16LE to UTF-8; a lone surrogate becomes U+FFFD.
std::string FromUtf16(const std::vector<uint8_t>& bytes) {
    std::string text;
    auto put = [&](uint32_t c) {
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += static_cast<char>(0xC0 | c >> 6);
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            text += static_cast<char>(0xE0 | c >> 12);
            text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | c >> 18);
            text += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    };
    // Takes two bytes per code unit; an odd last byte is dropped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        uint32_t c = bytes[i] | uint32_t{bytes[i + 1]} << 8;
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
            const uint32_t low = bytes[i + 2] | uint32_t{bytes[i + 3]} << 8;
            if (low >= 0xDC00 && low < 0xE000) {
                // Joins a surrogate pair: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                // The extra step then skips the low half.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            } else {
                // The index does not move past the second unit, so that unit is decoded in its own
                // right on the next turn.
                c = 0xFFFD;
            }
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        put(c);
    }
    return text;
}

// The JSON library writes enough digits to read the same double back, so a float 0.1 widened to
// double shows as 0.10000000149011612. NaN and the infinities come out as "null".
std::string RealText(double value) {
    nlohmann::ordered_json number = value;
    return number.dump();
}

}  // namespace

std::string TypeName(uint16_t dataType) {
    const TypeInfo* type = Find(dataType);
    return type ? type->name : Hex(dataType, {4});
}

// `hex` changes only the unsigned form; signed integers stay decimal.
std::string ValueText(uint16_t dataType, const std::vector<uint8_t>& bytes, bool hex) {
    const TypeInfo* type = Find(dataType);
    const Form form = type ? type->form : Form::Bytes;
    switch (form) {
        case Form::Boolean: return Unsigned(bytes) != 0 ? "1" : "0";
        case Form::Signed: return std::to_string(Signed(bytes));
        case Form::Unsigned: return hex ? Hex(Unsigned(bytes)) : std::to_string(Unsigned(bytes));
        case Form::Real: return RealText(Real(bytes));
        // Dumping as a JSON string adds the quotes and escapes control characters; the replace
        // handler puts U+FFFD for invalid UTF-8, where the default one would throw.
        case Form::Text: return nlohmann::ordered_json(std::string(bytes.begin(), bytes.end()))
                             .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        case Form::Utf16: return nlohmann::ordered_json(FromUtf16(bytes)).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        case Form::Bytes: return bytes.empty() ? "(no bytes)" : HexBytes(bytes);
    }
    return HexBytes(bytes);
}

// Each return type selects the JSON kind: bool, signed or unsigned integer, double or string. An
// empty byte value gives an empty string here, not "(no bytes)".
nlohmann::ordered_json ValueJson(uint16_t dataType, const std::vector<uint8_t>& bytes) {
    const TypeInfo* type = Find(dataType);
    const Form form = type ? type->form : Form::Bytes;
    switch (form) {
        case Form::Boolean: return Unsigned(bytes) != 0;
        case Form::Signed: return Signed(bytes);
        case Form::Unsigned: return Unsigned(bytes);
        case Form::Real: return Real(bytes);
        case Form::Text: return std::string(bytes.begin(), bytes.end());
        case Form::Utf16: return FromUtf16(bytes);
        case Form::Bytes: return HexBytes(bytes);
    }
    return HexBytes(bytes);
}

}  // namespace cli
