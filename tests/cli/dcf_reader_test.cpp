// The device file reader: the PDO records it takes from files and the faults it reports with their
// line, on small inline texts (line i of a text is element i of its list), on files in the forms
// tools write, and on files that are no device file to read.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <ostream>
#include <random>
#include <string>

#include "cli/dcf/DeviceFile.h"
#include "cli/dcf/ResolvedPdo.h"

namespace {

using namespace cli::dcf;

// Each element is followed by `end`, the last one too, so element i stands on line i and an empty
// string makes a blank line. A case that needs a last line without its end, or bytes before the
// first line, has to be written outside this helper or joined to its result. Passing "\r\n" as
// `end` gives the same line numbers with CRLF.
std::string Text(std::initializer_list<std::string> lines, const char* end = "\n") {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}

// Prints upper-case digits without leading zeros, so 0x00070010 reads 0x70010 in the expected
// texts. The cast matches what %llX takes. The longest result is 0x, sixteen digits and the
// terminator, 19 characters, well inside the buffer.
std::string Hex(int64_t number) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(number));
    return text;
}

// "c1=0x180+N:4@10": sub-index 1 holds 0x180 plus the node's ID, in 4 bytes, from line 10.
std::string Described(char record, uint8_t sub, const SubValue& value) {
    // The item brings its own leading space, so callers can append items one after another without
    // a separator. std::string(1, record) makes text of the char; adding a bare char to the
    // literal " " would move a pointer instead of joining text.
    std::string text = " " + std::string(1, record) + std::to_string(sub) + "=";
    text += value.value ? Hex(value.value->number) + (value.value->plusNodeId ? "+N" : "") : "none";
    return text + ":" + std::to_string(value.size) + "@" + std::to_string(value.line);
}

// "Tx1 c1=... c2=... | m0=... m1=...; Rx2 ..."
std::string Described(const DeviceFile& file) {
    // The records are printed in the order the file holds them, so comparing this text checks
    // order, sizes and source lines as well as values.
    std::string text;
    for (const PdoRecords& pdo : file.pdos) {
        // The semicolon goes in first, so the next line finds the text no longer empty and adds
        // the space after it. For the first record both tests see an empty text and nothing is put
        // in front.
        if (!text.empty()) text += ";";
        text += (text.empty() ? "" : " ") + std::string(pdo.pdo.kind == cli::PdoKind::Tx ? "Tx" : "Rx") + std::to_string(pdo.pdo.number);
        for (const auto& [sub, value] : pdo.communication) text += Described('c', sub, value);
        // The bar appears only with a mapping, which keeps a record without one ("Tx1 c2=0x1:1@2")
        // apart from one whose count is zero ("Tx1 | m0=0x0:1@2").
        if (!pdo.mapping.empty()) text += " |";
        for (const auto& [sub, value] : pdo.mapping) text += Described('m', sub, value);
    }
    return text;
}

// "Tx1 c1=0x185 c2=0xFE | 0x60000108 0x60010110"
std::string Described(const std::vector<ResolvedPdo>& pdos) {
    // This overload takes the result of Resolve. Node IDs have been added by then, so values are
    // plain numbers, without the +N, size and line that the overload for DeviceFile prints.
    std::string text;
    for (const ResolvedPdo& pdo : pdos) {
        if (!text.empty()) text += "; ";
        text += std::string(pdo.pdo.kind == cli::PdoKind::Tx ? "Tx" : "Rx") + std::to_string(pdo.pdo.number);
        for (const auto& [sub, value] : pdo.communication) text += " c" + std::to_string(sub) + "=" + Hex(value);
        // An absent count prints nothing and a count of zero prints "| 0:", so the two can be told
        // apart. A record with two entries reads "| 2: 0x60000108 0x60010110".
        if (pdo.entries) text += " | " + std::to_string(*pdo.entries) + ":";
        // A mapping marked 0xFE or 0xFF shows its mark here. The cases with such a mark expect
        // neither a count nor entries beside it.
        if (pdo.multiplexed) text += " | multiplexed " + Hex(*pdo.multiplexed);
        for (const uint32_t entry : pdo.mapping) text += " " + Hex(entry);
    }
    return text;
}

// For texts the test expects to be accepted. A refusal is recorded with ADD_FAILURE, which lets a
// function with a return value go on, and an empty DeviceFile is returned so the caller can
// finish. The recorded failure matters for cases that expect no PDOs: the empty file also prints
// as "", so the comparison alone would pass. The name "f.eds" is what later errors start with.
DeviceFile Parsed(const std::string& text) {
    auto read = ParseDeviceFile(text, "f.eds");
    if (const FileError* error = std::get_if<FileError>(&read)) ADD_FAILURE() << error->text;
    return std::holds_alternative<DeviceFile>(read) ? std::get<DeviceFile>(read) : DeviceFile{};
}

// An accepted file gives "no error", so a test that expects a refusal fails with a readable
// difference instead of an exception from std::get. The text is returned by value, so the call may
// be given a temporary result.
std::string ErrorOf(const std::variant<DeviceFile, FileError>& read) {
    return std::holds_alternative<FileError>(read) ? std::get<FileError>(read).text : "no error";
}

// One row of the tables below, shared by the accepted and the refused files. The strings are owned
// here because the texts are built at run time by Text.
struct FileCase {
    const char* name;
    std::string text;
    std::string expected;  // the PDOs as Described, or the error's text
};

// GoogleTest finds this overload by the argument's type and uses it to show the parameter of a
// test. Without it the raw bytes of the struct would be shown, as the struct has no stream
// operator.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

// ---------------------------------------------------------------------------------------------
// Files the reader takes, and what it takes from them.

class GoodFile : public ::testing::TestWithParam<FileCase> {};

// Parsed fails the test itself if the text is refused; the comparison then covers what was taken
// from it.
TEST_P(GoodFile, GivesThePdoRecords) { EXPECT_EQ(Described(Parsed(GetParam().text)), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Reader, GoodFile,
    ::testing::Values(
        // CiA 301 gives each sub-index its type: a file's DataType neither widens nor narrows it.
        FileCase{"SizesFromCiA301WhateverDataType",
                 Text({"[1800]", "ParameterName=TPDO 1", "ObjectType=0x9", "SubNumber=3",  //
                       "[1800sub0]", "DataType=0x0005", "DefaultValue=2",                  //
                       "[1800sub1]", "DataType=0x0006", "DefaultValue=$NODEID+0x180",      //
                       "[1800sub2]", "DataType=0x0005", "DefaultValue=0xFE",               //
                       "[1800sub3]", "DataType=7", "DefaultValue=0xFFFF"}),
                 "Tx1 c1=0x180+N:4@10 c2=0xFE:1@13 c3=0xFFFF:2@16"},
        // 0xFE and 0xFF mark a SAM-MPDO and a DAM-MPDO: no count, so no entries are looked for.
        FileCase{"MultiplexedMappingsKeptAsMarked",
                 Text({"[1A00sub0]", "DefaultValue=0xFE", "[1A00sub1]", "DefaultValue=0x60000108",  //
                       "[1600]", "ObjectType=0x9", "CompactSubObj=2", "DefaultValue=0", "[1600sub0]", "DefaultValue=255"}),
                 "Rx1 | m0=0xFF:1@10; Tx1 | m0=0xFE:1@2"},
        // Sub-index 4 is reserved: whatever the file gives it is passed over.
        FileCase{"ReservedSubIndexPassedOver",
                 Text({"[1802sub4]", "DataType=07", "DefaultValue=256", "[1802sub1]", "DefaultValue=0x382",  //
                       "[1803sub4]", "ParameterName=Compatibility entry", "DefaultValue=0"}),
                 "Tx3 c1=0x382:4@5"},
        FileCase{"SizesFromCiA301WithoutDataType",
                 Text({"[1400sub1]", "DefaultValue=0x201", "[1400sub2]", "DefaultValue=1",  //
                       "[1400sub3]", "DefaultValue=100", "[1400sub4]", "DefaultValue=0",    //
                       "[1400sub5]", "DefaultValue=500", "[1400sub6]", "DefaultValue=0",    //
                       "[1600sub0]", "DefaultValue=1", "[1600sub1]", "DefaultValue=0x62000108"}),
                 "Rx1 c1=0x201:4@2 c2=0x1:1@4 c3=0x64:2@6 c5=0x1F4:2@10 c6=0x0:1@12 | m0=0x1:1@14 "
                 "m1=0x62000108:4@16"},
        FileCase{"ValueForms",
                 Text({"[1800sub1]", "DefaultValue=0x200+$NODEID",  //
                       "[1800sub2]", "DefaultValue=0XfE",           //
                       "[1800sub3]", "DefaultValue=017",            //
                       "[1800sub4]", "DefaultValue=0",              //
                       "[1800sub5]", "DefaultValue=$nodeid  +  0x1f",  //
                       "[1800sub6]", "DefaultValue=$NODEID",          //
                       "[1801sub1]", "DefaultValue=640 + $NodeId",    //
                       "[1801sub3]", "DefaultValue=0xffff"}),
                 "Tx1 c1=0x200+N:4@2 c2=0xFE:1@4 c3=0xF:2@6 c5=0x1F+N:2@10 c6=0x0+N:1@12; "
                 "Tx2 c1=0x280+N:4@14 c3=0xFFFF:2@16"},
        FileCase{"ParameterValueOverDefaultValueAndEmptyIsNotGiven",
                 Text({"[1800sub1]", "ParameterValue=0x185", "DefaultValue=$NODEID+0x180",  //
                       "[1800sub2]", "ParameterValue=", "DefaultValue=0xFF",                //
                       "[1800sub3]", "ParameterValue=", "DefaultValue=",                    //
                       "[1800sub5]", "ParameterValue=20"}),
                 "Tx1 c1=0x185:4@2 c2=0xFF:1@6 c5=0x14:2@11"},
        FileCase{"SectionsAndKeysInAnyCase",
                 Text({"[1a00SUB0]", "PARAMETERVALUE=1", "[1A00sub1]", "defaultvalue=0x60000108",  //
                       "[1800SUB1]", "DataTYPE=0x0006", "DefaultValue=0x181"}),
                 "Tx1 c1=0x181:4@7 | m0=0x1:1@2 m1=0x60000108:4@4"},
        FileCase{"RxBeforeTxEachByNumber",
                 Text({"[1BFFsub1]", "DefaultValue=0", "[1A03sub0]", "DefaultValue=0",  //
                       "[1801sub1]", "DefaultValue=0x281", "[17FFsub0]", "DefaultValue=0",  //
                       "[15FFsub2]", "DefaultValue=1", "[1400sub1]", "DefaultValue=0x201"}),
                 "Rx1 c1=0x201:4@12; Rx512 c2=0x1:1@10 | m0=0x0:1@8; Tx2 c1=0x281:4@6; Tx4 | m0=0x0:1@4"},
        FileCase{"CommunicationSubIndexZeroNotKept",
                 Text({"[1800sub0]", "DefaultValue=6", "[1801sub0]", "DefaultValue=5", "[1801sub1]",
                       "DefaultValue=$NODEID+0x280"}),
                 "Tx2 c1=0x280+N:4@6"},
        FileCase{"MappingEntriesPastTheCountLeftOut",
                 Text({"[1A00sub0]", "DefaultValue=1", "[1A00sub1]", "DefaultValue=0x60000108",  //
                       "[1A00sub2]", "DefaultValue=0x00000000", "[1A00sub3]", "DefaultValue=0x60000208"}),
                 "Tx1 | m0=0x1:1@2 m1=0x60000108:4@4"},
        FileCase{"MappingWithoutCountNotKept",
                 Text({"[1A00sub1]", "DefaultValue=0x60000108", "[1A01sub0]", "DefaultValue=", "[1A01sub1]",
                       "DefaultValue=0x60000208", "[1801sub1]", "DefaultValue=0x281"}),
                 "Tx2 c1=0x281:4@8"},
        FileCase{"MappingOfNoEntries", Text({"[1600sub0]", "DefaultValue=0", "[1600sub1]", "DefaultValue=0"}),
                 "Rx1 | m0=0x0:1@2"},
        FileCase{"SixtyFourBitsMapped",
                 Text({"[1A00sub0]", "DefaultValue=3", "[1A00sub1]", "DefaultValue=0x60000120",  //
                       "[1A00sub2]", "DefaultValue=0x00070010", "[1A00sub3]", "DefaultValue=0x60010110"}),
                 "Tx1 | m0=0x3:1@2 m1=0x60000120:4@4 m2=0x70010:4@6 m3=0x60010110:4@8"},
        FileCase{"SpacesCommentsBlankLinesAndTabs",
                 Text({"; written by hand", "", "  [ 1800sub1 ]  ; TPDO 1", "\tDefaultValue  =  $NODEID+0x180 ; COB-ID",
                       "   ;ParameterValue=0x999", "ParameterName=COB-ID;in use", "", "[1800sub2]",
                       "DefaultValue=\t254\t"}),
                 "Tx1 c1=0x180+N:4@4 c2=0xFE:1@9"},
        FileCase{"CrlfAndByteOrderMark",
                 "\xEF\xBB\xBF" +
                     Text({"[1800sub1]", "DefaultValue=0x181", "", "[1800sub2]", "DefaultValue=1"}, "\r\n"),
                 "Tx1 c1=0x181:4@2 c2=0x1:1@5"},
        FileCase{"LastLineWithoutLineEnd", "[1800sub2]\nDefaultValue=1", "Tx1 c2=0x1:1@2"},
        FileCase{"LineOfTheLongestLength",
                 Text({"[2000]", "Description=" + std::string(4084, 'x'), "[1800sub2]", "DefaultValue=1"}),
                 "Tx1 c2=0x1:1@4"},
        FileCase{"UnknownSectionsAndKeysPassedOver",
                 Text({"[Comments]", "Lines=1", "Line1=x", "[1800sub1]", "AccessType=rw", "LowLimit=zero",
                       "Denotation=COB", "DefaultValue=0x181", "[1800Denotation]", "1=abc", "[1a00ObjectLinks]",
                       "1=0x6000", "[1800sub]", "DefaultValue=junk", "[18000]", "DefaultValue=junk", "[1800sub1x]",
                       "DefaultValue=junk"}),
                 "Tx1 c1=0x181:4@8"},
        FileCase{"ValuesOutsideThePdoRangesNotRead",
                 Text({"[1008]", "DataType=0x0009", "DefaultValue=Sensor node",  //
                       "[13FF]", "DefaultValue=0x1FFFFFFFFF", "[1C00sub1]", "DefaultValue=-5",  //
                       "[2000]", "ObjectType=array", "[2000]", "ParameterName=again",  //
                       "[2001]", "ObjectType=0x8", "CompactSubObj=999", "[2002Value]", "1=x",  //
                       "[2003]", "DefaultValue=1", "DefaultValue=2"}),
                 ""},
        FileCase{"CompactMappingFromValueSectionAndObject",
                 Text({"[1A00]", "ObjectType=0x8", "DataType=0x0007", "CompactSubObj=3", "DefaultValue=0x60000108",
                       "[1A00Value]", "NrOfEntries=2", "2=0x60000208", "3="}),
                 "Tx1 | m0=0x3:1@4 m1=0x60000108:4@5 m2=0x60000208:4@8 m3=0x60000108:4@5"},
        FileCase{"CompactRecordWithItsOwnCount",
                 Text({"[1600]", "ObjectType=0x9", "CompactSubObj=4", "ParameterValue=", "DefaultValue=",
                       "[1600value]", "1=0x62000108", "[1600sub0]", "ParameterValue=1"}),
                 "Rx1 | m0=0x1:1@9 m1=0x62000108:4@7"},
        FileCase{"CompactSubObjZeroIsNoCompactStorage",
                 Text({"[1A00]", "ObjectType=0x8", "CompactSubObj=0", "[1A00sub0]", "DefaultValue=0"}),
                 "Tx1 | m0=0x0:1@5"},
        FileCase{"VarIsItsOwnSubIndexZero",
                 Text({"[1A00]", "ParameterName=no ObjectType: a VAR", "DefaultValue=0", "[1A01]", "ObjectType=0x9",
                       "DefaultValue=7"}),
                 "Tx1 | m0=0x0:1@3"},
        FileCase{"NoPdoRecords", Text({"[DeviceInfo]", "VendorNumber=1", "[1000]", "DefaultValue=0"}), ""},
        FileCase{"Empty", "", ""}));

// ---------------------------------------------------------------------------------------------
// Files the reader refuses, and the line it blames.

class BadFile : public ::testing::TestWithParam<FileCase> {};

// The whole message is compared, so a fault found at the wrong line, or another fault found first,
// fails the case. A text that is accepted shows up as "no error".
TEST_P(BadFile, IsRefusedAtItsLine) {
    EXPECT_EQ(ErrorOf(ParseDeviceFile(GetParam().text, "f.eds")), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    LineForms, BadFile,
    ::testing::Values(
        FileCase{"TextOfNoForm", Text({"[1800sub1]", "DefaultValue 0x180"}),
                 "f.eds:2: expected [section], key=value or a ; comment"},
        FileCase{"HashIsNoComment", Text({"[2000]", "# comment"}),
                 "f.eds:2: expected [section], key=value or a ; comment"},
        FileCase{"KeyBeforeAnySection", Text({"", "ParameterName=x"}), "f.eds:2: key=value before the first [section]"},
        FileCase{"SectionNotClosed", Text({"[1800sub1"}), "f.eds:1: section name without its closing ]"},
        FileCase{"SectionClosedBeforeText", Text({"[1800]x"}), "f.eds:1: section name without its closing ]"},
        FileCase{"EmptySectionName", Text({"[ ]"}), "f.eds:1: empty section name"},
        FileCase{"EmptyKey", Text({"[2000]", " = 5"}), "f.eds:2: key=value without a key"},
        FileCase{"LineTooLong", Text({"[2000]", "Description=" + std::string(4085, 'x')}),
                 "f.eds:2: line longer than 4096 characters"},
        FileCase{"LinesCountedOverCrlf", Text({"[1800]", "", "[1800sub1]", "DefaultValue=x"}, "\r\n"),
                 "f.eds:4: 0x1800 sub-index 1: DefaultValue \"x\" is not a number, $NODEID+<number> or "
                 "<number>+$NODEID"},
        FileCase{"PdoSectionTwice", Text({"[1800sub1]", "DefaultValue=1", "[1800SUB1]"}),
                 "f.eds:3: [1800SUB1] given again (first at line 1)"},
        FileCase{"CompactValuesTwice", Text({"[1A00Value]", "[1a00value]"}),
                 "f.eds:2: [1a00value] given again (first at line 1)"},
        FileCase{"PdoKeyTwice", Text({"[1800sub1]", "DefaultValue=1", "defaultValue=2"}),
                 "f.eds:3: [1800sub1] gives defaultValue again (first at line 2)"},
        FileCase{"DeviceInfoTwice", Text({"[DeviceInfo]", "[deviceinfo]"}),
                 "f.eds:2: [deviceinfo] given again (first at line 1)"},
        FileCase{"DeviceInfoKeyTwice", Text({"[DeviceInfo]", "VendorNumber=1", "VENDORNUMBER=1"}),
                 "f.eds:3: [DeviceInfo] gives VENDORNUMBER again (first at line 2)"}));

// A value is held to the size of its sub-index: 256 is one too many for 1 byte, 0x10000 for 2 and
// 0x100000000 for 4. The 26-digit number goes past 64 bits and still has to be reported as too
// big, not as text of no form. With $NODEID the number beside it is checked before a node is
// known, so 0x100 is refused for 1 byte. Sub-index names are hexadecimal, so sub41 is reported as
// 65. A bad DataType is blamed at its own line, not at the value's.
INSTANTIATE_TEST_SUITE_P(
    Values, BadFile,
    ::testing::Values(
        FileCase{"ParameterValueOfNoFormOverDefaultValue",
                 Text({"[1800sub2]", "DefaultValue=1", "ParameterValue=one"}),
                 "f.eds:3: 0x1800 sub-index 2: ParameterValue \"one\" is not a number, $NODEID+<number> or "
                 "<number>+$NODEID"},
        FileCase{"TooBigForOneByte", Text({"[1800sub2]", "DefaultValue=256"}),
                 "f.eds:2: 0x1800 sub-index 2: DefaultValue \"256\" does not fit in 1 byte"},
        FileCase{"TooBigForTwoBytes", Text({"[1800sub3]", "DefaultValue=0x10000"}),
                 "f.eds:2: 0x1800 sub-index 3: DefaultValue \"0x10000\" does not fit in 2 bytes"},
        FileCase{"TooBigForFourBytes", Text({"[1800sub1]", "DefaultValue=0x100000000"}),
                 "f.eds:2: 0x1800 sub-index 1: DefaultValue \"0x100000000\" does not fit in 4 bytes"},
        FileCase{"FarTooBig", Text({"[1800sub1]", "DefaultValue=99999999999999999999999999"}),
                 "f.eds:2: 0x1800 sub-index 1: DefaultValue \"99999999999999999999999999\" does not fit in 4 bytes"},
        FileCase{"NodeIdFormTooBig", Text({"[1800sub2]", "DataType=0x0005", "DefaultValue=$NODEID+0x100"}),
                 "f.eds:3: 0x1800 sub-index 2: DefaultValue \"$NODEID+0x100\" does not fit in 1 byte"},
        FileCase{"NegativeForUnsigned", Text({"[1800sub5]", "DefaultValue=-1"}),
                 "f.eds:2: 0x1800 sub-index 5: DefaultValue \"-1\" is negative, but the data type is unsigned"},
        // A DataType does not change the type CiA 301 gives the sub-index: not its size, not its sign.
        FileCase{"DataTypeDoesNotWidenTheTransmissionType",
                 Text({"[1800sub2]", "DataType=0x0007", "ParameterValue=300"}),
                 "f.eds:3: 0x1800 sub-index 2: ParameterValue \"300\" does not fit in 1 byte"},
        FileCase{"DataTypeDoesNotWidenTheEventTimer", Text({"[1800sub5]", "DataType=7", "DefaultValue=0x10000"}),
                 "f.eds:3: 0x1800 sub-index 5: DefaultValue \"0x10000\" does not fit in 2 bytes"},
        FileCase{"DataTypeDoesNotWidenTheMappingCount", Text({"[1A00sub0]", "DataType=0x0006", "DefaultValue=256"}),
                 "f.eds:3: 0x1A00 sub-index 0: DefaultValue \"256\" does not fit in 1 byte"},
        FileCase{"NegativeEvenForASignedDataType", Text({"[1400sub3]", "DataType=0x0003", "DefaultValue=-1"}),
                 "f.eds:3: 0x1400 sub-index 3: DefaultValue \"-1\" is negative, but the data type is unsigned"},
        FileCase{"DataTypeNoIntegerOfFourBytes", Text({"[1800sub1]", "DataType=0x0008", "DefaultValue=1"}),
                 "f.eds:2: 0x1800 sub-index 1: DataType=0x0008 is not an integer type of 1, 2 or 4 bytes"},
        FileCase{"DataTypeNoNumber", Text({"[1800sub1]", "DefaultValue=1", "DataType=UNSIGNED32"}),
                 "f.eds:3: 0x1800 sub-index 1: DataType=UNSIGNED32 is not an integer type of 1, 2 or 4 bytes"},
        FileCase{"CommunicationSubIndexAboveSix", Text({"[1800sub7]", "DefaultValue=0"}),
                 "f.eds:2: 0x1800 sub-index 7: a PDO communication record ends at sub-index 6"},
        FileCase{"MappingSubIndexAboveSixtyFour", Text({"[1A00sub41]", "DefaultValue=0"}),
                 "f.eds:2: 0x1A00 sub-index 65: a PDO mapping record ends at sub-index 64"},
        FileCase{"DeviceInfoNoNumber", Text({"[DeviceInfo]", "VendorNumber=ACME"}),
                 "f.eds:2: VendorNumber=ACME is not a number of 4 bytes"},
        FileCase{"DeviceInfoTooBig", Text({"[DeviceInfo]", "ProductNumber=0x100000000"}),
                 "f.eds:2: ProductNumber=0x100000000 is not a number of 4 bytes"},
        FileCase{"DeviceInfoWithNodeId", Text({"[DeviceInfo]", "RevisionNumber=$NODEID"}),
                 "f.eds:2: RevisionNumber=$NODEID is not a number of 4 bytes"}));

INSTANTIATE_TEST_SUITE_P(
    Mappings, BadFile,
    ::testing::Values(
        FileCase{"CountAboveSixtyFour", Text({"[1A00sub0]", "DefaultValue=65"}),
                 "f.eds:2: 0x1A00 sub-index 0: 65 entries mapped, at most 64"},
        FileCase{"EntryOfNoBits",
                 Text({"[1A00sub0]", "DefaultValue=2", "[1A00sub1]", "DefaultValue=0x60000108", "[1A00sub2]",
                       "DefaultValue=0x60000200"}),
                 "f.eds:6: 0x1A00 sub-index 2: entry 0x60000200 maps 0 bits"},
        FileCase{"MoreThanSixtyFourBits",
                 Text({"[1600sub0]", "DefaultValue=3", "[1600sub1]", "DefaultValue=0x60000120", "[1600sub2]",
                       "DefaultValue=0x60010120", "[1600sub3]", "DefaultValue=0x60020101"}),
                 "f.eds:8: 0x1600 sub-index 3: more than 64 bits mapped (65 up to this entry)"},
        FileCase{"CountWithoutItsEntries",
                 Text({"[1A00sub0]", "DefaultValue=2", "[1A00sub1]", "DefaultValue=0x60000108", "[1A00sub2]",
                       "DefaultValue="}),
                 "f.eds:2: 0x1A00 sub-index 0: 2 entries mapped, but sub-index 2 has no value"},
        FileCase{"EntryWithNodeId", Text({"[1A00sub1]", "DefaultValue=$NODEID+0x60000108"}),
                 "f.eds:2: 0x1A00 sub-index 1: a mapping value cannot depend on $NODEID"},
        FileCase{"CountWithNodeId", Text({"[1600sub0]", "DefaultValue=$NODEID"}),
                 "f.eds:2: 0x1600 sub-index 0: a mapping value cannot depend on $NODEID"},
        FileCase{"CompactCountWithoutItsEntries",
                 Text({"[1A00]", "ObjectType=0x8", "CompactSubObj=2", "DefaultValue=", "[1A00Value]",
                       "1=0x60000108"}),
                 "f.eds:3: 0x1A00 sub-index 0: 2 entries mapped, but sub-index 2 has no value"},
        FileCase{"CompactCountAboveSixtyFour", Text({"[1A00]", "ObjectType=0x8", "CompactSubObj=65"}),
                 "f.eds:3: 0x1A00 sub-index 0: 65 entries mapped, at most 64"},
        FileCase{"CompactCountPastTheLastSubIndex", Text({"[1A00]", "ObjectType=0x8", "CompactSubObj=255"}),
                 "f.eds:3: CompactSubObj=255 is not a number of sub-indices from 0 to 254"},
        FileCase{"CompactCountNoNumber", Text({"[1A00]", "ObjectType=0x8", "CompactSubObj=all"}),
                 "f.eds:3: CompactSubObj=all is not a number of sub-indices from 0 to 254"},
        FileCase{"ObjectTypeNoNumber", Text({"[1A00]", "ObjectType=RECORD"}),
                 "f.eds:2: ObjectType=RECORD is not a number"},
        FileCase{"CompactValueOutsideTheCount",
                 Text({"[1A00]", "ObjectType=0x8", "CompactSubObj=2", "[1A00Value]", "1=0x60000108", "3=0x60000208"}),
                 "f.eds:6: [1A00Value] gives sub-index 3, but CompactSubObj=2 has sub-indices 1 to 2"},
        FileCase{"CompactValueTwice",
                 Text({"[1A00]", "ObjectType=0x8", "CompactSubObj=2", "[1A00Value]", "1=0x60000108", "01=0x60000208"}),
                 "f.eds:6: [1A00Value] gives sub-index 01 again"},
        FileCase{"ValuesWithoutCompactStorage",
                 Text({"[1A00]", "ObjectType=0x9", "[1A00sub0]", "DefaultValue=0", "[1A00Value]", "1=0x60000108"}),
                 "f.eds:5: [1A00Value] gives values, but its object has no CompactSubObj"},
        FileCase{"CompactOnAVarIsNone",
                 Text({"[1A00]", "ObjectType=0x7", "CompactSubObj=1", "[1A00Value]", "1=0x60000108"}),
                 "f.eds:4: [1A00Value] gives values, but its object has no CompactSubObj"}));

// Texts that are none of a value's forms, each as DefaultValue of a COB-ID.
class ValueOfNoForm : public ::testing::TestWithParam<const char*> {};

// Puts one text at a time in the place of a 4-byte value and expects the same message for each,
// with the text quoted as it was given.
TEST_P(ValueOfNoForm, IsRefusedAtItsLine) {
    // The parameter is a const char*. As a std::string it can be joined to the literals below with
    // +, which two plain character pointers cannot.
    const std::string text = GetParam();
    EXPECT_EQ(ErrorOf(ParseDeviceFile(Text({"[1800]", "[1800sub1]", "DefaultValue=" + text}), "f.eds")),
              "f.eds:3: 0x1800 sub-index 1: DefaultValue \"" + text +
                  "\" is not a number, $NODEID+<number> or <number>+$NODEID");
}

// Near misses of the accepted forms. 08 starts as octal but 8 is no octal digit. In 0x180;COB-ID
// no space stands before the semicolon, so it begins no comment and stays part of the value. -1 is
// missing here on purpose of the table: as a number it gets the message about negative values,
// whereas "- 1" is no number at all. $NODEID may stand once, on either side of a single plus.
INSTANTIATE_TEST_SUITE_P(Reader, ValueOfNoForm,
                         ::testing::Values("0x", "0x1G", "12abc", "08", "1.5", "+5", "- 1", "0x180;COB-ID",
                                           "$NODEID+", "+$NODEID", "$NODEID0x180", "0x180$NODEID",
                                           "$NODEID+$NODEID", "0x180+$NODEID+1", "$NODEID+-1", "-$NODEID",
                                           "$NODEID-0x10", "$NODE+0x180", "NODEID+0x180", "0x180 0x1"));

// ---------------------------------------------------------------------------------------------
// Names and identity.

TEST(Reader, NamesEveryObjectAndSubIndex) {
    // The sections cover the ways a sub-index can come by its name: from a section of its own,
    // from its object, or from a Name section beside compact storage.
    const DeviceFile file = Parsed(Text({
        "[1000]", "ParameterName=Device type",                                         // a VAR
        "[1800]", "ParameterName=TPDO 1", "ObjectType=0x9",                          // its sub-index 0 named below
        "[1800sub0]", "ParameterName=Highest sub-index",                               //
        "[1800sub1]", "ParameterName=COB-ID;used by TPDO",                             //
        "[1801]", "ParameterName=TPDO 2", "ObjectType=0x9",                          // no sub-index 0 section
        "[1801sub2]", "ParameterName=",                                                //
        "[6000]", "ParameterName=Inputs ; 8 bits", "ObjectType=0x8", "CompactSubObj=3",  //
        "[6000Name]", "NrOfEntries=2", "1=Inputs 1-8", "3=Inputs 17-24", "4=none such",  //
        "[2000]", "ParameterName=Counter", "[2000]", "ParameterName=Counter again",    // the first counts
    }));
    // Keys are the object's index shifted left by 8 bits plus the sub-index, so 0x1800 sub-index 1
    // is 0x180001. Sub-index 0 of 0x1800 takes the name of its own section, while 0x1801 lends its
    // name to sub-index 0. 0x6000 sub-index 2 is not in the Name section and gets the object's
    // name. Two names must be absent: 0x180102, whose ParameterName is empty, and 0x600004, which
    // lies past CompactSubObj=3.
    const std::map<uint32_t, std::string> expected{
        {0x100000, "Device type"},   {0x180000, "Highest sub-index"}, {0x180001, "COB-ID;used by TPDO"},
        {0x180100, "TPDO 2"},        {0x200000, "Counter"},           {0x600000, "Inputs"},
        {0x600001, "Inputs 1-8"},    {0x600002, "Inputs"},            {0x600003, "Inputs 17-24"}};
    // Comparing the whole map also catches a name that should not be there, which lookups of
    // single keys would miss.
    EXPECT_EQ(file.names, expected);
}

TEST(Reader, TakesTheIdentityNumbers) {
    // Section and keys are in mixed case, and the numbers in hex with leading zeros, in decimal
    // and at the top of 4 bytes. 0xFFFFFFFF must be taken as a number like others, not as a sign
    // that none was given.
    const DeviceFile full = Parsed(Text({"[deviceinfo]", "VendorName=Test", "vendornumber=0x000004c7",
                                         "ProductNumber=303", "RevisionNumber=0xFFFFFFFF"}));
    EXPECT_EQ(full.vendorNumber, 0x4C7u);
    EXPECT_EQ(full.productNumber, 303u);
    EXPECT_EQ(full.revisionNumber, 0xFFFFFFFFu);

    // An empty VendorNumber counts as not given, the same as the RevisionNumber that has no line
    // here. 010 is octal and gives 8, by the same rule as for PDO values.
    const DeviceFile partial = Parsed(Text({"[DeviceInfo]", "VendorNumber=", "ProductNumber=010"}));
    EXPECT_EQ(partial.vendorNumber, std::nullopt);
    EXPECT_EQ(partial.productNumber, 8u);
    EXPECT_EQ(partial.revisionNumber, std::nullopt);
    // Without a [DeviceInfo] section the text is still accepted and the number is left unset, not
    // zero.
    EXPECT_EQ(Parsed("[1000]\n").vendorNumber, std::nullopt);
}

// ---------------------------------------------------------------------------------------------
// Values taken for a node.

struct ResolveCase {
    const char* name;
    std::string text;
    // Added to the values marked with $NODEID. One case uses 0, which leaves such a value at the
    // number written beside it.
    uint8_t node;
    std::string expected;  // the PDOs as Described, or the error's text
};

// Shows a case by its name in GoogleTest's messages, as for FileCase.
void PrintTo(const ResolveCase& c, std::ostream* os) { *os << c.name; }

class ResolveFor : public ::testing::TestWithParam<ResolveCase> {};

// There is no flag for the outcome: the error text or the printed PDOs, whichever Resolve gave, is
// compared with `expected`. A case that ends the other way therefore fails and shows what came
// instead.
TEST_P(ResolveFor, TakesEachValueForTheNode) {
    const ResolveCase& c = GetParam();
    // The text must pass the reader first. If it does not, Parsed records the failure, so an error
    // matched below comes from Resolve and not from parsing.
    const auto resolved = Resolve(Parsed(c.text), c.node);
    if (const FileError* error = std::get_if<FileError>(&resolved)) {
        EXPECT_EQ(error->text, c.expected);
    } else {
        EXPECT_EQ(Described(std::get<std::vector<ResolvedPdo>>(resolved)), c.expected);
    }
}

// For node 5, $NODEID+0x180 gives 0x185 and 0x10+$NODEID gives 0x15. A sum is checked again
// against its size: 0xFF + 1 = 0x100 no longer fits 1 byte, while 0xFFFE + 1 = 0xFFFF just fits 2.
// A COB-ID may use bits 11 to 28 only with bit 29 set: 0x7FF + 1 = 0x800 sets bit 11 and is
// refused, 0x20018002 has bit 29 and passes. 0x90000000 has bit 28 without bit 29 and is refused
// although bit 31 is set too. Sub-index 5 is no COB-ID, so 0xFFFF stands.
INSTANTIATE_TEST_SUITE_P(
    Reader, ResolveFor,
    ::testing::Values(
        ResolveCase{"AddsTheNodeWhereAsked",
                    Text({"[1800sub1]", "DefaultValue=$NODEID+0x180", "[1800sub2]", "DefaultValue=0xFE",  //
                          "[1800sub5]", "DefaultValue=0x10+$NODEID",                                      //
                          "[1A00sub0]", "DefaultValue=2", "[1A00sub1]", "DefaultValue=0x60000108",        //
                          "[1A00sub2]", "DefaultValue=0x60010110", "[1A00sub3]", "DefaultValue=0x60020108",  //
                          "[1400sub1]", "DefaultValue=$NODEID", "[1600sub0]", "DefaultValue=0"}),
                    5, "Rx1 c1=0x5 | 0:; Tx1 c1=0x185 c2=0xFE c5=0x15 | 2: 0x60000108 0x60010110"},
        ResolveCase{"NoEntriesWithoutACount", Text({"[1800sub1]", "DefaultValue=$NODEID+0x180"}), 127,
                    "Tx1 c1=0x1FF"},
        ResolveCase{"ValuePastItsSizeWithTheNode",
                    Text({"[1800sub1]", "DefaultValue=$NODEID+0x180", "[1800sub2]", "DefaultValue=$NODEID+0xFF"}),
                    1, "f.eds:4: 0x1800 sub-index 2: 0x00000100 for node 1 does not fit in 1 byte"},
        ResolveCase{"ValueAtTheTopOfItsSize", Text({"[1400sub3]", "DefaultValue=$NODEID+0xFFFE"}), 1,
                    "Rx1 c3=0xFFFF"},
        ResolveCase{"CobIdPastElevenBitsWithTheNode", Text({"[1800sub1]", "DefaultValue=$NODEID+0x7FF"}), 1,
                    "f.eds:2: 0x1800 sub-index 1: COB-ID 0x00000800 for node 1 has bits 11 to 28 set, but bit 29 "
                    "(29-bit CAN-ID) clear"},
        ResolveCase{"CobIdOfElevenBitsWithNodeZero", Text({"[1800sub1]", "DefaultValue=$NODEID+0x7FF"}), 0,
                    "Tx1 c1=0x7FF"},
        ResolveCase{"CobIdNotValidStillChecked", Text({"[1400sub1]", "DefaultValue=0x90000000"}), 3,
                    "f.eds:2: 0x1400 sub-index 1: COB-ID 0x90000000 for node 3 has bits 11 to 28 set, but bit 29 "
                    "(29-bit CAN-ID) clear"},
        ResolveCase{"CobIdOfTwentyNineBits",
                    Text({"[1800sub1]", "DefaultValue=0x20018000+$NODEID", "[1801sub1]", "DefaultValue=0xBFFFFFFF"}),
                    2, "Tx1 c1=0x20018002; Tx2 c1=0xBFFFFFFF"},
        ResolveCase{"MultiplexedMappingLeftAlone",
                    Text({"[1800sub1]", "DefaultValue=$NODEID+0x180", "[1A00sub0]", "DefaultValue=254",  //
                          "[1600sub0]", "DefaultValue=0xFF"}),
                    2, "Rx1 | multiplexed 0xFF; Tx1 c1=0x182 | multiplexed 0xFE"},
        ResolveCase{"OnlySubIndexOneIsACobId",
                    Text({"[1800sub5]", "DataType=0x0007", "DefaultValue=0xFFFF"}), 1, "Tx1 c5=0xFFFF"}));

// The reader refuses a text with this fault, as CountWithoutItsEntries shows, so it cannot hand
// such a file to Resolve. Building the DeviceFile by hand is what reaches the check that Resolve
// makes itself.
TEST(Reader, ResolveRefusesAMappingWithoutItsEntries) {
    DeviceFile file;
    // The error has to start with this path, since Resolve is given no other name for the file.
    file.path = "made.dcf";
    PdoRecords pdo;
    // Number 3 of the TxPDOs has its mapping at 0x1A00 + 3 - 1 = 0x1A02, the index expected in the
    // message.
    pdo.pdo = {cli::PdoKind::Tx, 3};
    pdo.mapping[0] = SubValue{Value{2, false}, 1, 7};
    pdo.mapping[1] = SubValue{Value{0x60000108, false}, 4, 8};
    file.pdos.push_back(pdo);
    const auto resolved = Resolve(file, 1);
    // ASSERT stops the test here on the wrong outcome; std::get on the next line would otherwise
    // throw.
    ASSERT_TRUE(std::holds_alternative<FileError>(resolved));
    EXPECT_EQ(std::get<FileError>(resolved).text,
              "made.dcf:7: 0x1A02 sub-index 0: 2 entries mapped, but sub-index 2 has no value");
}

// ---------------------------------------------------------------------------------------------
// Files on disk.

std::string FixturePath(const char* name) { return std::string(CLI_TEST_FILES) + "/" + name; }

// The counterpart of Parsed for files on disk. A fixture that is missing or refused fails the test
// with the reader's message, and the empty DeviceFile returned lets the remaining comparisons run.
// A later names.at on it throws, as the map is empty.
DeviceFile ReadFixture(const char* name) {
    auto read = ReadDeviceFile(FixturePath(name));
    if (const FileError* error = std::get_if<FileError>(&read)) ADD_FAILURE() << error->text;
    return std::holds_alternative<DeviceFile>(read) ? std::get<DeviceFile>(read) : DeviceFile{};
}

// As the EDS editors of CANopen stacks write them: every sub-index in a section of its own,
// `;StorageLocation` comment lines, upper-case hex, `$NODEID+0x...`.
TEST(DeviceFileOnDisk, InTheFormOfAStacksEditor) {
    const DeviceFile file = ReadFixture("canopennode_style.eds");
    // The path is kept as it was passed in, folder included, because it is what error messages
    // begin with.
    EXPECT_EQ(file.path, FixturePath("canopennode_style.eds"));
    EXPECT_EQ(file.vendorNumber, 0x4C7u);
    EXPECT_EQ(file.productNumber, 0x20001u);
    EXPECT_EQ(file.revisionNumber, 0x10004u);
    // The numbers after @ are lines of the fixture itself, so adding or removing a line there
    // shifts those that follow. The three entries of Tx1 map 0x10 bits each, 48 together, within
    // the 64 allowed. Tx2 keeps the high bits of its COB-ID beside +N, and its count of zero is
    // kept as a mapping without entries.
    EXPECT_EQ(Described(file),
              "Rx1 c1=0x200+N:4@178 c2=0xFE:1@187 | m0=0x1:1@202 m1=0x21000108:4@211; "
              "Tx1 c1=0x180+N:4@298 c2=0xFE:1@307 c3=0x0:2@316 c5=0x64:2@334 c6=0x0:1@343 | "
              "m0=0x3:1@391 m1=0x60100010:4@400 m2=0x60200010:4@409 m3=0x21010010:4@418; "
              "Tx2 c1=0xC0000280+N:4@367 c2=0x1:1@376 | m0=0x0:1@433");
    // Keys are index and sub-index put together: 0x1008 sub-index 0 here, then 0x1A00 sub-index 3
    // and 0x2101 sub-index 0. The last is the object that entry 0x21010010 of Tx1 maps.
    EXPECT_EQ(file.names.at(0x100800), "Manufacturer device name");
    EXPECT_EQ(file.names.at(0x1A0003), "Application object 3");
    EXPECT_EQ(file.names.at(0x210100), "Temperature");
}

// As python-canopen's export writes a DCF: ParameterValue beside DefaultValue, decimal identity
// numbers, `0x0` flags.
TEST(DeviceFileOnDisk, InTheFormOfPythonCanopensExport) {
    const DeviceFile file = ReadFixture("python_canopen_export.dcf");
    // 1234, 303 and 65539 are read in decimal; the last is 0x10003.
    EXPECT_EQ(file.vendorNumber, 1234u);
    EXPECT_EQ(file.productNumber, 303u);
    EXPECT_EQ(file.revisionNumber, 65539u);
    // Rx1 and Tx2 have plain COB-IDs, without +N, while that of Tx1 still depends on the node. One
    // file can hold both kinds, and each value carries its own mark. The mappings of Rx1 and Tx1
    // add up to 0x10 + 0x20 = 48 bits each.
    EXPECT_EQ(Described(file),
              "Rx1 c1=0x205:4@139 c2=0x1:1@148 | m0=0x2:1@162 m1=0x60400010:4@171 m2=0x607A0020:4@180; "
              "Tx1 c1=0x40000180+N:4@202 c2=0xFF:1@211 c3=0x32:2@220 c5=0x14:2@229 | m0=0x2:1@273 "
              "m1=0x60410010:4@282 m2=0x60640020:4@291; "
              "Tx2 c1=0xC0000285:4@251 c2=0xFF:1@259 | m0=0x0:1@314");
    EXPECT_EQ(file.names.at(0x160002), "Mapping entry 2");
}

// As device makers write EDS files by hand or with their own tools: CRLF, lower-case hex and
// section names, compact storage of the mapping records, `0x200+$NODEID`, empty DefaultValues,
// a comment after a value, spaces around `=`.
TEST(DeviceFileOnDisk, InTheFormOfADeviceMakersFile) {
    // Opened in binary because text mode on Windows turns CRLF into LF, and the check below would
    // then fail on a correct file.
    std::ifstream raw(FixturePath("vendor_compact.eds"), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(raw), {}};
    // Guards the purpose of this fixture: an editor or a version control setting that rewrites
    // line ends would leave the test passing on plain LF. A fixture that cannot be opened gives no
    // bytes and stops here as well.
    ASSERT_NE(bytes.find("\r\n"), std::string::npos) << "the fixture has lost its CRLF line ends";

    const DeviceFile file = ReadFixture("vendor_compact.eds");
    EXPECT_EQ(file.vendorNumber, 0xA3C1u);
    EXPECT_EQ(file.productNumber, 0x10u);
    // Unlike the other two numbers the revision is unset, and this must not keep the file from
    // being read.
    EXPECT_EQ(file.revisionNumber, std::nullopt);
    // Compact entries sit on neighbouring lines, such as 197 and 198 for Rx1, each with the line
    // of its own value, while the count has the line it was taken from, 191. In Tx1 the entry
    // 0x50008 stands for index 0x0005, sub-index 0, 8 bits, and is kept in its place between the
    // other two.
    EXPECT_EQ(Described(file),
              "Rx1 c1=0x200+N:4@146 c2=0xFF:1@154 | m0=0x2:1@191 m1=0x62000108:4@197 m2=0x62000208:4@198; "
              "Rx2 c1=0x80000300+N:4@175 c2=0xFF:1@183 | m0=0x1:1@210 m1=0x64110110:4@211; "
              "Tx1 c1=0x180+N:4@232 c2=0xFF:1@240 c3=0xC8:2@248 | m0=0x3:1@293 m1=0x60000108:4@299 "
              "m2=0x50008:4@300 m3=0x60000208:4@301; "
              "Tx2 c1=0x80000280+N:4@277 c2=0x1:1@285 | m0=0x1:1@312 m1=0x21000120:4@318");
    // Carries the same file on to Resolve for node 3: 0x200 + 3 = 0x203, and 0x80000300 + 3 =
    // 0x80000303 with its top bit kept. Values without $NODEID come through unchanged.
    const auto resolved = Resolve(file, 3);
    // The std::get after << runs only when the assertion fails, that is, when the result does hold
    // a FileError. On success it would throw, but then it is not evaluated.
    ASSERT_TRUE(std::holds_alternative<std::vector<ResolvedPdo>>(resolved)) << std::get<FileError>(resolved).text;
    EXPECT_EQ(Described(std::get<std::vector<ResolvedPdo>>(resolved)),
              "Rx1 c1=0x203 c2=0xFF | 2: 0x62000108 0x62000208; Rx2 c1=0x80000303 c2=0xFF | 1: 0x64110110; "
              "Tx1 c1=0x183 c2=0xFF c3=0xC8 | 3: 0x60000108 0x50008 0x60000208; Tx2 c1=0x80000283 c2=0x1 | 1: "
              "0x21000120");
    // Names reach the compact sub-indices too, which have no sections of their own to be named in:
    // 0x1600 sub-index 2, 0x1A00 sub-index 2, 0x6000 sub-index 1 and 0x1003 sub-index 4.
    EXPECT_EQ(file.names.at(0x160002), "Outputs 9-16");
    EXPECT_EQ(file.names.at(0x1A0002), "Transmit PDO 1 Mapping");
    EXPECT_EQ(file.names.at(0x600001), "Inputs 1-8");
    EXPECT_EQ(file.names.at(0x100304), "Pre-defined Error Field");
}

// Gives each test a folder of its own. GoogleTest makes a new object for each test and runs
// TearDown even after a failed ASSERT in the test's body, so the files do not pile up.
class DeviceFileOnDiskFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The random number keeps test processes that run at the same time out of each other's
        // folders, since TearDown deletes the whole folder.
        const std::string name = "dcf_reader_test_" + std::to_string(std::random_device{}());
        folder_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        // With an error_code, remove_all reports a failure there instead of throwing, so a file
        // that cannot be deleted does not turn a passed test into a failed one.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // Returns the full path as a string, the form the tests pass to ReadDeviceFile and expect back
    // at the start of its messages.
    std::string Write(const char* name, const std::string& text) {
        const std::filesystem::path path = folder_ / name;
        // Binary mode writes the bytes as given, which the tests of exact size and of CRLF rely
        // on. The stream is a temporary: it is closed at the end of this statement, so the content
        // is on disk before the path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // Set in SetUp and removed with its contents in TearDown, so a test must put what it creates
    // inside it.
    std::filesystem::path folder_;
};

// A file of `size` bytes that reads as one TxPDO: the records, then comment lines to the size.
std::string FileOfSize(size_t size) {
    // These two lines take 38 bytes. A smaller `size` would get them uncut, so the helper is exact
    // only from 38 upwards.
    std::string text = "[1800sub1]\nDefaultValue=$NODEID+0x180\n";
    while (text.size() < size) {
        // Lines are cut at 1000 bytes to stay under the reader's limit of 4096 characters. For 1
        // MiB, 1048538 bytes are left after the records: 1048 lines of 1000 bytes and a last one
        // of 538. The loop runs only while bytes are missing, so `line` is at least 1 and line - 1
        // cannot wrap around.
        const size_t line = std::min<size_t>(size - text.size(), 1000);
        text += ";" + std::string(line - 1, 'x');
        // The line end replaces the last x instead of being added, which keeps the length exact.
        // The last line gets none, as the size has been reached.
        if (text.size() < size) text.back() = '\n';
    }
    return text;
}

TEST_F(DeviceFileOnDiskFolder, ReadsAFileOfOneMebibyte) {
    const std::string path = Write("full.eds", FileOfSize(1024 * 1024));
    // Checks the file before the reader sees it: with a wrong size the test would say nothing
    // about the limit.
    ASSERT_EQ(std::filesystem::file_size(path), 1024u * 1024u);
    const auto read = ReadDeviceFile(path);
    ASSERT_TRUE(std::holds_alternative<DeviceFile>(read)) << ErrorOf(read);
    EXPECT_EQ(Described(std::get<DeviceFile>(read)), "Tx1 c1=0x180+N:4@2");
}

TEST_F(DeviceFileOnDiskFolder, RefusesAFileLargerThanOneMebibyte) {
    // One byte past the size accepted in the test above, so the two together fix where the limit
    // lies.
    const std::string path = Write("big.eds", FileOfSize(1024 * 1024 + 1));
    // The fault concerns the file as a whole, so the message has the path but no line number.
    EXPECT_EQ(ErrorOf(ReadDeviceFile(path)), path + ": larger than 1 MiB");
}

TEST_F(DeviceFileOnDiskFolder, RefusesWhatIsNoRegularFile) {
    const std::string missing = (folder_ / "missing.eds").string();
    EXPECT_EQ(ErrorOf(ReadDeviceFile(missing)), missing + ": no such file");
    // A folder whose name ends like that of a device file: it exists, so the answer must differ
    // from the one for a missing file.
    const std::string folder = (folder_ / "folder.eds").string();
    std::filesystem::create_directory(folder);
    EXPECT_EQ(ErrorOf(ReadDeviceFile(folder)), folder + ": not a regular file");
}

TEST_F(DeviceFileOnDiskFolder, NamesTheFileAndLineOfAFault) {
    const std::string path = Write("bad.dcf", Text({"[1A00sub0]", "ParameterValue=0x41"}, "\r\n"));
    EXPECT_EQ(ErrorOf(ReadDeviceFile(path)), path + ":2: 0x1A00 sub-index 0: 65 entries mapped, at most 64");
}

}  // namespace
