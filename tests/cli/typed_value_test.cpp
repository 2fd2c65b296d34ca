// Typed values: every CiA 301 type read from the forms files and command lines write, encoded as
// the bus carries it, decoded back, and shown as text and JSON; and the texts each type refuses.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "cli/base/DataType.h"
#include "cli/base/TypedValue.h"

namespace {

using cli::DataType;
using cli::GivenValue;
using cli::JsonScalar;
using cli::TypedValue;

std::string HexOf(const std::vector<uint8_t>& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t b : bytes) text += std::string{kDigits[b >> 4], kDigits[b & 0xF]};
    return text;
}

std::string JsonText(const JsonScalar& json) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>) return "null";
            else if constexpr (std::is_same_v<T, bool>) return v ? "true" : "false";
            else if constexpr (std::is_same_v<T, std::string>) return "\"" + v + "\"";
            else if constexpr (std::is_same_v<T, double>) return "d" + std::to_string(v);
            else return std::to_string(v);
        },
        json);
}

struct Good {
    DataType type;
    const char* text;
    uint8_t node;
    const char* bytes;  // as sent, in hexadecimal
    const char* shown;  // Text()
    const char* json;   // JsonText()
};

void PrintTo(const Good& c, std::ostream* os) { *os << cli::NameOf(c.type) << " \"" << c.text << "\""; }

class GoodValues : public ::testing::TestWithParam<Good> {};

TEST_P(GoodValues, EncodeAsTheBusCarriesThemAndReadBack) {
    const Good& c = GetParam();
    const auto given = GivenValue::Parse(c.type, c.text);
    ASSERT_TRUE(std::holds_alternative<GivenValue>(given)) << std::get<std::string>(given);
    const auto value = std::get<GivenValue>(given).For(c.node);
    ASSERT_TRUE(std::holds_alternative<TypedValue>(value)) << std::get<std::string>(value);
    const TypedValue& typed = std::get<TypedValue>(value);
    EXPECT_EQ(HexOf(typed.Bytes()), c.bytes);
    EXPECT_EQ(typed.Text(), c.shown);
    EXPECT_EQ(JsonText(typed.Json()), c.json);

    // What a device sends back decodes to the same value, and the file form reads back to it.
    const auto decoded = TypedValue::Decode(c.type, typed.Bytes());
    ASSERT_TRUE(std::holds_alternative<TypedValue>(decoded));
    EXPECT_EQ(std::get<TypedValue>(decoded), typed);
    const auto again = GivenValue::Parse(c.type, typed.FileForm());
    ASSERT_TRUE(std::holds_alternative<GivenValue>(again)) << typed.FileForm();
    EXPECT_EQ(std::get<TypedValue>(std::get<GivenValue>(again).For(c.node)), typed) << typed.FileForm();
}

INSTANTIATE_TEST_SUITE_P(
    EveryType, GoodValues,
    ::testing::Values(
        Good{DataType::Boolean, "1", 1, "01", "1", "true"}, Good{DataType::Boolean, "0", 1, "00", "0", "false"},
        Good{DataType::Integer8, "-128", 1, "80", "-128", "-128"},
        Good{DataType::Integer8, "127", 1, "7F", "127", "127"},
        Good{DataType::Integer8, "0xFF", 1, "FF", "-1", "-1"},  // hexadecimal gives the bits
        Good{DataType::Integer16, "-2", 1, "FEFF", "-2", "-2"},
        Good{DataType::Integer24, "-8388608", 1, "000080", "-8388608", "-8388608"},
        Good{DataType::Integer32, "017", 1, "0F000000", "15", "15"},  // octal after a 0
        Good{DataType::Integer40, "-1", 1, "FFFFFFFFFF", "-1", "-1"},
        Good{DataType::Integer48, "140737488355327", 1, "FFFFFFFFFF7F", "140737488355327", "140737488355327"},
        Good{DataType::Integer56, "-0x10", 1, "F0FFFFFFFFFFFF", "-16", "-16"},
        Good{DataType::Integer64, "-9223372036854775808", 1, "0000000000000080", "-9223372036854775808",
             "-9223372036854775808"},
        Good{DataType::Integer64, "9223372036854775807", 1, "FFFFFFFFFFFFFF7F", "9223372036854775807",
             "9223372036854775807"},
        Good{DataType::Unsigned8, "255", 1, "FF", "255", "255"},
        Good{DataType::Unsigned16, "0x3E8", 1, "E803", "1000", "1000"},
        Good{DataType::Unsigned24, "0xFFFFFF", 1, "FFFFFF", "16777215", "16777215"},
        Good{DataType::Unsigned32, "$NODEID+0x80", 5, "85000000", "133", "133"},
        Good{DataType::Unsigned32, "0x180 + $nodeid", 127, "FF010000", "511", "511"},
        Good{DataType::Unsigned32, "$NODEID", 9, "09000000", "9", "9"},
        Good{DataType::Unsigned40, "1099511627775", 1, "FFFFFFFFFF", "1099511627775", "1099511627775"},
        Good{DataType::Unsigned48, "0x010203040506", 1, "060504030201", "1108152157446", "1108152157446"},
        Good{DataType::Unsigned56, "0", 1, "00000000000000", "0", "0"},
        Good{DataType::Unsigned64, "18446744073709551615", 1, "FFFFFFFFFFFFFFFF", "18446744073709551615",
             "18446744073709551615"},
        Good{DataType::Real32, "1.5", 1, "0000C03F", "1.5", "d1.500000"},
        Good{DataType::Real32, "-0.1", 1, "CDCCCCBD", "-0.1", "d-0.100000"},
        Good{DataType::Real32, "2e3", 1, "0000FA44", "2000", "d2000.000000"},
        Good{DataType::Real64, "+3.25", 1, "0000000000000A40", "3.25", "d3.250000"},
        Good{DataType::VisibleString, "Pump station 7", 1, "50756D702073746174696F6E2037", "Pump station 7",
             "\"Pump station 7\""},
        Good{DataType::VisibleString, "", 1, "", "", "\"\""},
        Good{DataType::UnicodeString, "Zoë €", 1, "5A006F00EB002000AC20", "Zoë €", "\"Zoë €\""},
        Good{DataType::UnicodeString, "\xF0\x9F\x94\xA7", 1, "3DD827DD", "\xF0\x9F\x94\xA7",
             "\"\xF0\x9F\x94\xA7\""},  // beyond U+FFFF, a surrogate pair
        Good{DataType::OctetString, "0102aBfF", 1, "0102ABFF", "01 02 AB FF", "\"0102ABFF\""},
        Good{DataType::OctetString, "01 02 03", 1, "010203", "01 02 03", "\"010203\""},
        Good{DataType::Domain, "DEADBEEF00", 1, "DEADBEEF00", "DE AD BE EF 00", "\"DEADBEEF00\""}));

struct Bad {
    DataType type;
    const char* text;
    const char* message;  // a part of the message
};

void PrintTo(const Bad& c, std::ostream* os) { *os << cli::NameOf(c.type) << " \"" << c.text << "\""; }

class BadValues : public ::testing::TestWithParam<Bad> {};

TEST_P(BadValues, AreRefusedWithWhy) {
    const Bad& c = GetParam();
    const auto given = GivenValue::Parse(c.type, c.text);
    ASSERT_TRUE(std::holds_alternative<std::string>(given));
    EXPECT_NE(std::get<std::string>(given).find(c.message), std::string::npos) << std::get<std::string>(given);
}

INSTANTIATE_TEST_SUITE_P(
    EveryType, BadValues,
    ::testing::Values(
        Bad{DataType::Boolean, "2", "is not 0 or 1"}, Bad{DataType::Boolean, "-1", "is not 0 or 1"},
        Bad{DataType::Boolean, "true", "is not a number"}, Bad{DataType::Integer8, "128", "does not fit in INTEGER8"},
        Bad{DataType::Integer8, "-129", "does not fit"}, Bad{DataType::Integer8, "0x100", "does not fit"},
        Bad{DataType::Integer16, "12a", "is not a number"}, Bad{DataType::Integer16, "", "is not a number"},
        Bad{DataType::Integer24, "8388608", "does not fit in INTEGER24"},
        Bad{DataType::Integer64, "9223372036854775808", "does not fit"},
        Bad{DataType::Integer64, "-9223372036854775809", "does not fit"},
        Bad{DataType::Unsigned8, "256", "does not fit in UNSIGNED8"},
        Bad{DataType::Unsigned8, "-1", "is negative, but UNSIGNED8 is unsigned"},
        Bad{DataType::Unsigned16, "089", "is not a number"},  // octal has no 8 or 9
        Bad{DataType::Unsigned40, "0x10000000000", "does not fit"},
        Bad{DataType::Unsigned64, "18446744073709551616", "does not fit"},
        Bad{DataType::Unsigned64, "99999999999999999999999", "does not fit"},
        Bad{DataType::Unsigned32, "$NODEID-1", "is not a number"},
        Bad{DataType::Unsigned32, "$NODEID+$NODEID", "is not a number"},
        Bad{DataType::Real32, "1e39", "does not fit in REAL32"}, Bad{DataType::Real64, "1e999", "does not fit"},
        Bad{DataType::Real32, "1,5", "is not a decimal number"}, Bad{DataType::Real32, "nan", "is not a decimal"},
        Bad{DataType::Real64, "0x1p3", "is not a decimal number"}, Bad{DataType::Real64, "", "is not a decimal"},
        Bad{DataType::Real32, "$NODEID", "only an integer"},
        Bad{DataType::OctetString, "012", "odd number of hexadecimal digits"},
        Bad{DataType::OctetString, "0 1", "space within a byte"},
        Bad{DataType::OctetString, "0g", "is not hexadecimal bytes"},
        Bad{DataType::UnicodeString, "\xC3", "is not UTF-8"}, Bad{DataType::UnicodeString, "\xED\xA0\x80", "UTF-8"}));

TEST(NodeId, TakesAValuePastItsTypeAsAFault) {
    const auto given = GivenValue::Parse(DataType::Unsigned8, "$NODEID+0xF0");
    ASSERT_TRUE(std::holds_alternative<GivenValue>(given));
    EXPECT_TRUE(std::get<GivenValue>(given).PlusNodeId());
    EXPECT_TRUE(std::holds_alternative<TypedValue>(std::get<GivenValue>(given).For(15)));
    const auto past = std::get<GivenValue>(given).For(16);
    ASSERT_TRUE(std::holds_alternative<std::string>(past));
    EXPECT_NE(std::get<std::string>(past).find("for node 16"), std::string::npos);
}

TEST(Decode, ChecksTheSizeTheDeviceSent) {
    using Bytes = std::vector<uint8_t>;
    // An expedited answer that did not say its size carries 4 bytes; what lies past the type is 0.
    const auto padded = TypedValue::Decode(DataType::Unsigned16, Bytes{0xE8, 0x03, 0, 0});
    ASSERT_TRUE(std::holds_alternative<TypedValue>(padded));
    EXPECT_EQ(std::get<TypedValue>(padded).Text(), "1000");
    EXPECT_EQ(std::get<TypedValue>(padded).Size(), 2u);
    const auto notZero = TypedValue::Decode(DataType::Unsigned16, Bytes{0xE8, 0x03, 1, 0});
    ASSERT_TRUE(std::holds_alternative<std::string>(notZero));
    EXPECT_EQ(std::get<std::string>(notZero), "4 bytes where UNSIGNED16 takes 2 bytes");
    EXPECT_TRUE(std::holds_alternative<std::string>(TypedValue::Decode(DataType::Unsigned64, Bytes{1, 2, 3})));
    EXPECT_TRUE(std::holds_alternative<std::string>(TypedValue::Decode(DataType::UnicodeString, Bytes{0x41})));
    EXPECT_TRUE(std::holds_alternative<TypedValue>(TypedValue::Decode(DataType::OctetString, Bytes{})));
}

TEST(Shown, KeepsADevicesBytesFromTheTerminalAndJson) {
    const TypedValue text = std::get<TypedValue>(
        TypedValue::Decode(DataType::VisibleString, {'o', 'k', 0x1B, '[', '2', 'J', 0xFF, 0}));
    EXPECT_EQ(text.Text(), "ok\\x1B[2J\\xFF\\x00");
    // JSON escapes control characters itself; a byte that is no UTF-8 becomes U+FFFD, the NUL stays.
    EXPECT_EQ(std::get<std::string>(text.Json()), std::string("ok\x1B[2J\xEF\xBF\xBD\0", 10));
    EXPECT_EQ(TypedValue::OfInteger(DataType::Unsigned16, 0xBEEF).Text(true), "0xBEEF");
    EXPECT_EQ(TypedValue::OfInteger(DataType::Unsigned16, 0xBEEF).FileForm(true), "0xBEEF");
    // A REAL32 that is no number has no JSON number.
    const TypedValue nan = std::get<TypedValue>(TypedValue::Decode(DataType::Real32, {0, 0, 0xC0, 0x7F}));
    EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(nan.Json()));
}

TEST(ShortTypes, NameTheTypesAsCommandLinesDo) {
    for (const char* name : {"b", "i8", "i16", "i32", "i64", "u8", "u16", "u32", "u64", "x8", "x16", "x32", "x64",
                             "r32", "r64", "vs", "os", "us", "d"})
        EXPECT_TRUE(cli::ShortTypeOf(name).has_value()) << name;
    EXPECT_EQ(cli::ShortTypeOf("x16")->type, DataType::Unsigned16);
    EXPECT_TRUE(cli::ShortTypeOf("x16")->hexadecimal);
    EXPECT_FALSE(cli::ShortTypeOf("u16")->hexadecimal);
    EXPECT_FALSE(cli::ShortTypeOf("u24").has_value());
    EXPECT_FALSE(cli::ShortTypeOf("U16").has_value());
    EXPECT_EQ(cli::DataTypeOf(0x001B), DataType::Unsigned64);
    EXPECT_EQ(std::string(cli::NameOf(DataType::VisibleString)), "VISIBLE_STRING");
    EXPECT_FALSE(cli::DataTypeOf(0x000C).has_value());  // TIME_OF_DAY
    EXPECT_FALSE(cli::DataTypeOf(0x0017).has_value());  // a gap in the codes
}

}  // namespace
