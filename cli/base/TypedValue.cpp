#include "cli/base/TypedValue.h"

#include "cli/base/Hex.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "cli/base/Hex.h"
#include "cli/base/NumberForms.h"

namespace cli {

namespace {


// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + string at -O2.
std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

uint64_t LargestOf(uint8_t size) { return size >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * size)) - 1; }

std::vector<uint8_t> Little(uint64_t bits, uint8_t size) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    return bytes;
}

uint64_t FromLittle(const std::vector<uint8_t>& bytes, size_t size) {
    uint64_t bits = 0;
    for (size_t i = std::min(size, bytes.size()); i-- > 0;) bits = bits << 8 | bytes[i];
    return bits;
}

// An integer type's bits for the text, taken for `node`; `plusNodeId` says whether it used it.
std::variant<uint64_t, std::string> ReadInteger(DataType type, std::string_view text, uint8_t node, bool& plusNodeId) {
    const std::string quoted = Quoted(text);
    const NodeIdSplit split = SplitNodeId(text);
    plusNodeId = split.plusNodeId;
    std::string_view digits = split.number;
    bool negative = false;
    if (!plusNodeId && !digits.empty() && digits.front() == '-') {
        negative = true;
        digits.remove_prefix(1);
    }
    std::optional<Number> number = split.wellFormed ? ReadNumber(digits) : std::nullopt;
    if (number && plusNodeId && !number->overflow) {
        if (number->magnitude > ~uint64_t{0} - node) number->overflow = true;
        else number->magnitude += node;
    }
    if (!number) return quoted + " is not a number, $NODEID+<number> or <number>+$NODEID";

    const DataTypeInfo& info = InfoOf(type);
    const std::string tooBig = quoted + " does not fit in " + info.name;
    if (number->overflow) return tooBig;
    const uint64_t largest = LargestOf(info.size);
    if (info.kind == TypeKind::Boolean) {
        if (negative || number->magnitude > 1) return quoted + " is not 0 or 1 (BOOLEAN)";
        return number->magnitude;
    }
    if (info.kind == TypeKind::Unsigned) {
        if (negative) return quoted + " is negative, but " + info.name + " is unsigned";
        if (number->magnitude > largest) return tooBig;
        return number->magnitude;
    }
    const uint64_t lowest = largest / 2 + 1;  // the magnitude of the most negative value
    if (negative) {
        if (number->magnitude > lowest) return tooBig;
        return (~number->magnitude + 1) & largest;
    }
    // A hexadecimal or octal number gives the bits themselves; a decimal one the value.
    if (number->magnitude > (number->decimal ? lowest - 1 : largest)) return tooBig;
    return number->magnitude;
}

std::variant<std::vector<uint8_t>, std::string> ReadReal(DataType type, std::string_view text) {
    const std::string quoted = Quoted(text);
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    double number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    const bool whole = error == std::errc() && end == digits.data() + digits.size() && !digits.empty();
    if (error == std::errc::result_out_of_range) return quoted + " does not fit in " + NameOf(type);
    if (!whole || !std::isfinite(number) || (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')))
        return quoted + " is not a decimal number";
    if (type == DataType::Real64) return Little(std::bit_cast<uint64_t>(number), 8);
    if (std::fabs(number) > std::numeric_limits<float>::max()) return quoted + " does not fit in REAL32";
    return Little(std::bit_cast<uint32_t>(static_cast<float>(number)), 4);
}

std::variant<std::vector<uint8_t>, std::string> ReadHexBytes(std::string_view text) {
    std::vector<uint8_t> bytes;
    int high = -1;
    for (const char c : text) {
        if (c == ' ' || c == '\t') {
            if (high >= 0) return Quoted(text) + " has a space within a byte";
            continue;
        }
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return Quoted(text) + " is not hexadecimal bytes";
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    if (high >= 0) return Quoted(text) + " has an odd number of hexadecimal digits";
    return bytes;
}

// The code point of the UTF-8 sequence at text[at], and its length; none when it is no UTF-8.
std::optional<std::pair<uint32_t, size_t>> NextCodePoint(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(at);
    if (lead < 0x80) return std::pair<uint32_t, size_t>{lead, 1};
    size_t length = 0;
    uint32_t point = 0;
    uint32_t least = 0;
    if ((lead & 0xE0) == 0xC0) length = 2, point = lead & 0x1Fu, least = 0x80;
    else if ((lead & 0xF0) == 0xE0) length = 3, point = lead & 0x0Fu, least = 0x800;
    else if ((lead & 0xF8) == 0xF0) length = 4, point = lead & 0x07u, least = 0x10000;
    else return std::nullopt;
    if (at + length > text.size()) return std::nullopt;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
        point = point << 6 | (byte(at + i) & 0x3Fu);
    }
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return std::nullopt;
    return std::pair<uint32_t, size_t>{point, length};
}

void AppendUtf8(std::string& text, uint32_t point) {
    if (point < 0x80) {
        text += static_cast<char>(point);
    } else if (point < 0x800) {
        text += static_cast<char>(0xC0 | point >> 6);
        text += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        text += static_cast<char>(0xE0 | point >> 12);
        text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | point >> 18);
        text += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (point & 0x3F));
    }
}

std::variant<std::vector<uint8_t>, std::string> ToUtf16(std::string_view text) {
    std::vector<uint8_t> bytes;
    for (size_t at = 0; at < text.size();) {
        const auto next = NextCodePoint(text, at);
        if (!next) return Quoted(text) + " is not UTF-8 text";
        auto unit = [&](uint32_t u) {
            bytes.push_back(static_cast<uint8_t>(u));
            bytes.push_back(static_cast<uint8_t>(u >> 8));
        };
        if (next->first >= 0x10000) {
            const uint32_t v = next->first - 0x10000;
            unit(0xD800 | v >> 10);
            unit(0xDC00 | (v & 0x3FF));
        } else {
            unit(next->first);
        }
        at += next->second;
    }
    return bytes;
}

// UTF-16LE to UTF-8, a unit that pairs with nothing as U+FFFD.
std::string FromUtf16(const std::vector<uint8_t>& bytes) {
    std::string text;
    const size_t units = bytes.size() / 2;
    const auto unit = [&](size_t i) { return static_cast<uint32_t>(bytes[2 * i] | bytes[2 * i + 1] << 8); };
    for (size_t i = 0; i < units; ++i) {
        const uint32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
            AppendUtf8(text, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
            ++i;
        } else {
            AppendUtf8(text, u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u);
        }
    }
    return text;
}

// Bytes shown as text: valid UTF-8 kept, the rest and control characters as \xNN (`escape`) or,
// for JSON, bytes that are no UTF-8 as U+FFFD.
std::string Shown(std::string_view raw, bool escape) {
    std::string text;
    for (size_t at = 0; at < raw.size();) {
        const auto next = NextCodePoint(raw, at);
        const bool control = next && (next->first < 0x20 || next->first == 0x7F);
        if (next && !(control && escape)) {
            text.append(raw.substr(at, next->second));
            at += next->second;
            continue;
        }
        if (escape) {
            const auto byte = static_cast<uint8_t>(raw[at]);
            text += "\\x";
            text += Hex(byte, {2, false});
        } else {
            AppendUtf8(text, 0xFFFD);
        }
        ++at;
    }
    return text;
}

template <typename Real>
std::string RealText(Real number) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, number);
    return std::string(text, result.ptr);
}

}  // namespace

std::string ByteCount(size_t size) { return std::to_string(size) + (size == 1 ? " byte" : " bytes"); }

std::variant<TypedValue, std::string> TypedValue::Decode(DataType type, std::vector<uint8_t> bytes) {
    const DataTypeInfo& info = InfoOf(type);
    if (info.size != 0 && bytes.size() != info.size) {
        const bool padded = info.size < 4 && bytes.size() == 4 &&
                            std::all_of(bytes.begin() + info.size, bytes.end(), [](uint8_t b) { return b == 0; });
        if (!padded) return ByteCount(bytes.size()) + " where " + info.name + " takes " + ByteCount(info.size);
        bytes.resize(info.size);
    }
    if (type == DataType::UnicodeString && bytes.size() % 2 != 0)
        return ByteCount(bytes.size()) + ", but a UNICODE_STRING takes 2 a character";
    return TypedValue(type, std::move(bytes));
}

TypedValue TypedValue::OfInteger(DataType type, uint64_t bits) { return TypedValue(type, Little(bits, SizeOf(type))); }

std::optional<uint64_t> TypedValue::Bits() const {
    const TypeKind kind = KindOf(type_);
    if (kind != TypeKind::Boolean && kind != TypeKind::Signed && kind != TypeKind::Unsigned) return std::nullopt;
    return FromLittle(bytes_, bytes_.size());
}

std::string TypedValue::Text(bool hexadecimal) const {
    switch (KindOf(type_)) {
    case TypeKind::Boolean:
    case TypeKind::Unsigned:
    case TypeKind::Signed: {
        const uint64_t bits = *Bits();
        if (hexadecimal) {
            return Hex(bits, {static_cast<unsigned>(2 * bytes_.size())});
        }
        if (KindOf(type_) == TypeKind::Signed) {
            const uint64_t sign = uint64_t{1} << (8 * bytes_.size() - 1);
            if (bits & sign) return std::string(1, '-').append(std::to_string((~bits + 1) & LargestOf(static_cast<uint8_t>(bytes_.size()))));
        }
        return std::to_string(bits);
    }
    case TypeKind::Real:
        return type_ == DataType::Real32 ? RealText(std::bit_cast<float>(static_cast<uint32_t>(FromLittle(bytes_, 4))))
                                         : RealText(std::bit_cast<double>(FromLittle(bytes_, 8)));
    case TypeKind::VisibleString:
        return Shown(std::string_view(reinterpret_cast<const char*>(bytes_.data()), bytes_.size()), true);
    case TypeKind::UnicodeString:
        return Shown(FromUtf16(bytes_), true);
    case TypeKind::OctetString:
    case TypeKind::Domain:
        return HexBytes(bytes_, " ");
    }
    return "";
}

std::string TypedValue::FileForm(bool hexadecimal) const {
    switch (KindOf(type_)) {
    case TypeKind::Unsigned:
        return Text(hexadecimal);
    case TypeKind::VisibleString:
        return std::string(bytes_.begin(), bytes_.end());
    case TypeKind::UnicodeString:
        return FromUtf16(bytes_);
    case TypeKind::OctetString:
    case TypeKind::Domain:
        return HexBytes(bytes_);
    default:
        return Text(false);
    }
}

JsonScalar TypedValue::Json() const {
    switch (KindOf(type_)) {
    case TypeKind::Boolean:
        return *Bits() != 0;
    case TypeKind::Unsigned:
        return *Bits();
    case TypeKind::Signed: {
        const unsigned unused = 64 - 8 * static_cast<unsigned>(bytes_.size());
        return static_cast<int64_t>(*Bits() << unused) >> unused;  // sign-extended
    }
    case TypeKind::Real: {
        // A REAL32 by its own shortest digits, so 0.1 stays 0.1 and not the double nearest it.
        const std::string text = Text(false);
        double number = 0;
        std::from_chars(text.data(), text.data() + text.size(), number);
        if (!std::isfinite(number)) return nullptr;
        return number;
    }
    case TypeKind::VisibleString:
        return Shown(std::string_view(reinterpret_cast<const char*>(bytes_.data()), bytes_.size()), false);
    case TypeKind::UnicodeString:
        return FromUtf16(bytes_);
    case TypeKind::OctetString:
    case TypeKind::Domain:
        return HexBytes(bytes_);
    }
    return nullptr;
}

std::variant<GivenValue, std::string> GivenValue::Parse(DataType type, std::string_view text) {
    GivenValue given;
    given.type_ = type;
    given.text_ = std::string(text);
    if (IsInteger(type) || type == DataType::Boolean) {
        bool plusNodeId = false;
        const auto bits = ReadInteger(type, text, 0, plusNodeId);
        if (const std::string* message = std::get_if<std::string>(&bits)) return *message;
        given.plusNodeId_ = plusNodeId;
        if (plusNodeId && type == DataType::Boolean) return Quoted(text) + " is not 0 or 1 (BOOLEAN)";
        return given;
    }
    if (SplitNodeId(text).plusNodeId && KindOf(type) == TypeKind::Real)
        return Quoted(text) + ": only an integer may use $NODEID";
    const auto value = given.For(0);
    if (const std::string* message = std::get_if<std::string>(&value)) return *message;
    return given;
}

std::variant<TypedValue, std::string> GivenValue::For(uint8_t node) const {
    switch (KindOf(type_)) {
    case TypeKind::Boolean:
    case TypeKind::Signed:
    case TypeKind::Unsigned: {
        bool plusNodeId = false;
        const auto bits = ReadInteger(type_, text_, node, plusNodeId);
        if (const std::string* message = std::get_if<std::string>(&bits))
            return plusNodeId ? *message + " for node " + std::to_string(node) : *message;
        return TypedValue::OfInteger(type_, std::get<uint64_t>(bits));
    }
    case TypeKind::Real: {
        auto bytes = ReadReal(type_, text_);
        if (const std::string* message = std::get_if<std::string>(&bytes)) return *message;
        return TypedValue(type_, std::get<std::vector<uint8_t>>(std::move(bytes)));
    }
    case TypeKind::VisibleString:
        return TypedValue(type_, std::vector<uint8_t>(text_.begin(), text_.end()));
    case TypeKind::UnicodeString: {
        auto bytes = ToUtf16(text_);
        if (const std::string* message = std::get_if<std::string>(&bytes)) return *message;
        return TypedValue(type_, std::get<std::vector<uint8_t>>(std::move(bytes)));
    }
    case TypeKind::OctetString:
    case TypeKind::Domain: {
        auto bytes = ReadHexBytes(text_);
        if (const std::string* message = std::get_if<std::string>(&bytes)) return *message;
        return TypedValue(type_, std::get<std::vector<uint8_t>>(std::move(bytes)));
    }
    }
    return std::string("no such type");
}

}  // namespace cli
