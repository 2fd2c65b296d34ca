// A value of one of CiA 301's data types, held as the bytes the bus carries (little-endian): read
// from the forms device files and command lines write, decoded from what a device sent, compared
// by its bytes, and shown as text or as a JSON value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/base/DataType.h"

namespace cli {

// A JSON value as the reports write it: a number for integers and reals, a string for strings
// (an OCTET_STRING or DOMAIN in hexadecimal), true/false for BOOLEAN; null for a real that is no
// number (NaN, infinity).
using JsonScalar = std::variant<std::nullptr_t, bool, int64_t, uint64_t, double, std::string>;

class TypedValue {
public:
    TypedValue() = default;

    // The bytes a device sent, checked against the type: a fixed-size type takes its size, or 4
    // bytes of which those past its size are 0 (an expedited answer that did not say its size);
    // a UNICODE_STRING an even number. The message when they do not fit.
    static std::variant<TypedValue, std::string> Decode(DataType type, std::vector<uint8_t> bytes);
    // An integer type's value from its bits (two's complement for a signed one), cut to its size.
    static TypedValue OfInteger(DataType type, uint64_t bits);

    DataType Type() const { return type_; }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    size_t Size() const { return bytes_.size(); }

    // Integers and BOOLEAN: the bits, zero-extended; none for the other types.
    std::optional<uint64_t> Bits() const;

    // For people: integers in decimal (in hexadecimal, 0x and two digits a byte, with
    // `hexadecimal`), reals in the fewest digits that read back the same, BOOLEAN 0 or 1, strings
    // as their text with control characters and bytes that are no UTF-8 as \xNN, OCTET_STRING and
    // DOMAIN as hexadecimal bytes separated by spaces.
    std::string Text(bool hexadecimal = false) const;
    // In the form a device file writes it, which ParseValue reads back: as Text, but an unsigned
    // integer given `hexadecimal` as 0x digits, strings as they are, OCTET_STRING and DOMAIN
    // as hexadecimal digits without spaces.
    std::string FileForm(bool hexadecimal = false) const;
    JsonScalar Json() const;

    // Two values are the same when their encoded bytes are.
    bool operator==(const TypedValue& other) const { return bytes_ == other.bytes_; }

private:
    TypedValue(DataType type, std::vector<uint8_t> bytes) : type_(type), bytes_(std::move(bytes)) {}

    DataType type_ = DataType::Unsigned8;
    std::vector<uint8_t> bytes_;

    friend class GivenValue;
};

// A value's text as a device file or a command line gives it, checked against its type: with
// `$NODEID` (integers only) it is taken for a node later.
//  - integers: decimal, 0x hexadecimal or octal after a leading 0, a `-` for a signed type;
//    `$NODEID`, `$NODEID+<number>` or `<number>+$NODEID`. A signed type takes a positive
//    hexadecimal or octal number up to its size's bits, as its two's complement (INTEGER16 0xFFFF
//    is -1), a decimal one up to its largest.
//  - BOOLEAN: 0 or 1.
//  - REAL32, REAL64: a decimal number (`-1.5`, `2e3`) that fits.
//  - VISIBLE_STRING: the text's bytes; UNICODE_STRING: the text (UTF-8) as UTF-16LE.
//  - OCTET_STRING, DOMAIN: hexadecimal digits, two a byte, spaces allowed between bytes.
class GivenValue {
public:
    // The message names the text and why it is not a value of the type.
    static std::variant<GivenValue, std::string> Parse(DataType type, std::string_view text);

    DataType Type() const { return type_; }
    const std::string& Text() const { return text_; }
    bool PlusNodeId() const { return plusNodeId_; }
    // The value for a node (1 to 127); the message when $NODEID takes it past its type.
    std::variant<TypedValue, std::string> For(uint8_t node) const;

private:
    DataType type_ = DataType::Unsigned8;
    std::string text_;
    bool plusNodeId_ = false;
};

// "1 byte", "4 bytes".
std::string ByteCount(size_t size);

}  // namespace cli
