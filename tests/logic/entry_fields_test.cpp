// The entry fields' key decision and the conversion of their text.
#include <ostream>
#include <gtest/gtest.h>

#include <string>

#include "dialog/base/ControlIds.h"
#include "dialog/pdo/EntryFields.h"

namespace {

// Together with kHex this covers the same eight fields that LimitsAndRadixesMatchTheFields expects
// in kEntryFields; a new entry field belongs in one of the two lists and in that test.
constexpr int kDecimal[] = {IDC_PDO_NO, IDC_ENTRY, IDC_TX_TYPE, IDC_USE_ENTRY, IDC_EVENT_TIMER};
constexpr int kHex[] = {IDC_PDO_ID, IDC_ENTRY_DATA, IDC_NEW_ID};
// Controls without a radix. The filter has to let every tested character through to them, even
// those it refuses elsewhere.
constexpr int kOther[] = {IDC_SLOT, IDC_BAUD, IDC_NODE_ID, IDC_PDO_LIST, IDC_PDO_INFO, IDC_SET_TX_TYPE};

// The two flags say whether the character reaches the field, which is the opposite of what
// ConsumesCharacter returns.
struct KeyCase {
    const char* name;
    uint32_t character;
    bool decimalTakes;
    bool hexTakes;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyDecision : public ::testing::TestWithParam<KeyCase> {};

// A consumed character is swallowed before the field sees it, hence the negations. 'A' must be
// consumed for IDC_ENTRY, passed on for IDC_PDO_ID and passed on for IDC_SLOT. The streamed id
// tells which control of the loop failed.
TEST_P(KeyDecision, EachFieldKindTakesOnlyItsRadixAndBackspace) {
    const KeyCase& c = GetParam();
    for (int id : kDecimal) EXPECT_EQ(ConsumesCharacter(id, c.character), !c.decimalTakes) << id;
    for (int id : kHex) EXPECT_EQ(ConsumesCharacter(id, c.character), !c.hexTakes) << id;
    for (int id : kOther) EXPECT_FALSE(ConsumesCharacter(id, c.character)) << id;
}

// G and g sit just past the last hex digit. Control characters other than backspace are refused
// too, so the character 0x16 that Ctrl+V produces is consumed like a letter.
INSTANTIATE_TEST_SUITE_P(
    EntryFields, KeyDecision,
    ::testing::Values(KeyCase{"Zero", '0', true, true}, KeyCase{"Nine", '9', true, true},
                      KeyCase{"UpperA", 'A', false, true}, KeyCase{"UpperF", 'F', false, true},
                      KeyCase{"LowerA", 'a', false, true}, KeyCase{"LowerF", 'f', false, true},
                      KeyCase{"LowerG", 'g', false, false}, KeyCase{"UpperG", 'G', false, false},
                      KeyCase{"Minus", '-', false, false}, KeyCase{"Plus", '+', false, false},
                      KeyCase{"Space", ' ', false, false}, KeyCase{"Backspace", 8, true, true},
                      KeyCase{"CtrlA", 1, false, false}, KeyCase{"CtrlC", 3, false, false},
                      KeyCase{"CtrlV", 0x16, false, false}, KeyCase{"CtrlX", 0x18, false, false},
                      KeyCase{"CtrlZ", 0x1A, false, false}, KeyCase{"Tab", '\t', false, false},
                      KeyCase{"Delete", 0x7F, false, false}, KeyCase{"NonAscii", 0xE9, false, false},
                      KeyCase{"FullWidthOne", 0xFF11, false, false}),
    [](const auto& p) { return std::string(p.param.name); });

// The value is the whole 32-bit result, before a command narrows it or checks its range.
struct ConversionCase {
    const char* name;
    const char* text;
    int radix;
    uint32_t value;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

class Conversion : public ::testing::TestWithParam<ConversionCase> {};

// The limits are those of a 32-bit unsigned long, whatever its width where the tests run. Hex
// "100000000" is 4294967296, one past the maximum, and must saturate to 0xFFFFFFFF even where a
// long could hold it.
TEST_P(Conversion, FollowsStrtoulOnAThirtyTwoBitPlatform) {
    EXPECT_EQ(ConvertText(GetParam().text, GetParam().radix), GetParam().value) << GetParam().text;
}

// A minus sign negates modulo 2^32, so "-2" gives 0xFFFFFFFE, but a number that overflows
// saturates whatever its sign. Parsing stops at the first character that does not fit the radix:
// "12x" gives 12, "0x12" in decimal gives the leading 0, and "- 5" has no digit after the sign and
// gives 0.
INSTANTIATE_TEST_SUITE_P(
    EntryFields, Conversion,
    ::testing::Values(ConversionCase{"Empty", "", 10, 0}, ConversionCase{"OnlySpaces", "   ", 16, 0},
                      ConversionCase{"LeadingSpaces", "  42", 10, 42}, ConversionCase{"LeadingTab", "\t7", 10, 7},
                      ConversionCase{"Plus", "+5", 10, 5}, ConversionCase{"MinusWraps", "-1", 10, 0xFFFFFFFF},
                      ConversionCase{"MinusTwo", "-2", 16, 0xFFFFFFFE},
                      ConversionCase{"HexPrefix", "0x1A", 16, 0x1A}, ConversionCase{"HexPrefixUpper", "0X1a", 16, 0x1A},
                      ConversionCase{"PrefixAlone", "0x", 16, 0}, ConversionCase{"PrefixNotInDecimal", "0x12", 10, 0},
                      ConversionCase{"TrailingJunk", "12x", 10, 12}, ConversionCase{"LeadingJunk", "x12", 16, 0},
                      ConversionCase{"LowerHex", "abc", 16, 0xABC}, ConversionCase{"LowByteFieldWhole", "300", 10, 300},
                      ConversionCase{"FiveDigits", "99999", 10, 99999},
                      ConversionCase{"AllBits", "FFFFFFFF", 16, 0xFFFFFFFF},
                      ConversionCase{"OverflowSaturates", "100000000", 16, 0xFFFFFFFF},
                      ConversionCase{"DecimalOverflow", "99999999999", 10, 0xFFFFFFFF},
                      ConversionCase{"NegativeOverflow", "-99999999999", 10, 0xFFFFFFFF},
                      ConversionCase{"SpaceAfterSign", "- 5", 10, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// The comparison goes by position, so reordering kEntryFields fails here as well. The limit counts
// characters, not values: five digits let 99999 into IDC_EVENT_TIMER.
TEST(EntryFields, LimitsAndRadixesMatchTheFields) {
    const std::vector<std::tuple<int, int, int>> expected{
        {IDC_PDO_ID, 16, 3},     {IDC_PDO_NO, 10, 3}, {IDC_ENTRY, 10, 2},     {IDC_ENTRY_DATA, 16, 8},
        {IDC_NEW_ID, 16, 3},     {IDC_TX_TYPE, 10, 3}, {IDC_USE_ENTRY, 10, 2}, {IDC_EVENT_TIMER, 10, 5}};
    // Has to stop the test on a mismatch, because the loop indexes kEntryFields up to the expected
    // size.
    ASSERT_EQ(kEntryFields.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(kEntryFields[i].id, std::get<0>(expected[i]));
        EXPECT_EQ(kEntryFields[i].radix, std::get<1>(expected[i]));
        EXPECT_EQ(kEntryFields[i].lengthLimit, std::get<2>(expected[i]));
    }
}

}  // namespace
