// The device file reader on objects outside the PDO records: every sub-index with its keys and
// lines, configured values of every type read and checked, and the file's sections as written.
#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <variant>

#include "cli/dcf/DeviceFile.h"

namespace {

using namespace cli;
using namespace cli::dcf;

std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::string HexOf(const std::vector<uint8_t>& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t b : bytes) text += std::string{kDigits[b >> 4], kDigits[b & 0xF]};
    return text;
}

std::variant<DeviceFile, FileError> Read(const std::string& text) { return ParseDeviceFile(text, "f.dcf"); }

// One VAR at 0x2000 of the type, with the ParameterValue.
std::string Var(const char* dataType, const char* value, const char* access = "rw") {
    return Lines({"[2000]", "ParameterName=Setting", "ObjectType=0x7", std::string("DataType=") + dataType,
                  std::string("AccessType=") + access, "DefaultValue=", std::string("ParameterValue=") + value});
}

struct Configured {
    const char* dataType;
    const char* value;
    uint8_t node;
    DataType type;
    const char* bytes;  // as sent for the node
};

void PrintTo(const Configured& c, std::ostream* os) { *os << c.dataType << " " << c.value; }

class ConfiguredValue : public ::testing::TestWithParam<Configured> {};

TEST_P(ConfiguredValue, IsReadAsItsType) {
    const Configured& c = GetParam();
    const auto read = Read(Var(c.dataType, c.value));
    ASSERT_TRUE(std::holds_alternative<DeviceFile>(read)) << std::get<FileError>(read).text;
    const FileSubIndex& entry = std::get<DeviceFile>(read).subIndices.at({0x2000, 0});
    ASSERT_EQ(entry.dataType, c.type);
    ASSERT_TRUE(entry.configured.has_value());
    const auto value = entry.configured->For(c.node);
    ASSERT_TRUE(std::holds_alternative<TypedValue>(value)) << std::get<std::string>(value);
    EXPECT_EQ(HexOf(std::get<TypedValue>(value).Bytes()), c.bytes);
    EXPECT_EQ(entry.parameterValue->line, 7);
}

INSTANTIATE_TEST_SUITE_P(
    EveryType, ConfiguredValue,
    ::testing::Values(Configured{"0x0001", "1", 1, DataType::Boolean, "01"},
                      Configured{"0x0002", "-5", 1, DataType::Integer8, "FB"},
                      Configured{"0x0003", "-300", 1, DataType::Integer16, "D4FE"},
                      Configured{"0x0004", "0x7FFFFFFF", 1, DataType::Integer32, "FFFFFF7F"},
                      Configured{"0x0005", "$NODEID", 3, DataType::Unsigned8, "03"},
                      Configured{"0x0006", "1000", 1, DataType::Unsigned16, "E803"},
                      Configured{"0x0007", "$NODEID+0x80", 4, DataType::Unsigned32, "84000000"},
                      Configured{"0x0008", "-2.5", 1, DataType::Real32, "000020C0"},
                      Configured{"0x0009", "Line 4, left", 1, DataType::VisibleString, "4C696E6520342C206C656674"},
                      Configured{"0x000A", "C0FFEE", 1, DataType::OctetString, "C0FFEE"},
                      Configured{"0x000B", "Ab", 1, DataType::UnicodeString, "41006200"},
                      Configured{"0x0010", "-1", 1, DataType::Integer24, "FFFFFF"},
                      Configured{"0x0011", "0.5", 1, DataType::Real64, "000000000000E03F"},
                      Configured{"0x0012", "1", 1, DataType::Integer40, "0100000000"},
                      Configured{"0x0013", "1", 1, DataType::Integer48, "010000000000"},
                      Configured{"0x0014", "1", 1, DataType::Integer56, "01000000000000"},
                      Configured{"0x0015", "-2", 1, DataType::Integer64, "FEFFFFFFFFFFFFFF"},
                      Configured{"0x0016", "0x123456", 1, DataType::Unsigned24, "563412"},
                      Configured{"0x0018", "0x0102030405", 1, DataType::Unsigned40, "0504030201"},
                      Configured{"0x0019", "1", 1, DataType::Unsigned48, "010000000000"},
                      Configured{"0x001A", "1", 1, DataType::Unsigned56, "01000000000000"},
                      Configured{"0x001B", "0xFFFFFFFFFFFFFFFF", 1, DataType::Unsigned64, "FFFFFFFFFFFFFFFF"},
                      Configured{"27", "5", 1, DataType::Unsigned64, "0500000000000000"}));  // decimal code

struct Refused {
    const char* name;
    std::string text;
    const char* error;
};

void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }

class RefusedFile : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedFile, NamesTheLine) {
    const auto read = Read(GetParam().text);
    ASSERT_TRUE(std::holds_alternative<FileError>(read));
    EXPECT_EQ(std::get<FileError>(read).text, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Reader, RefusedFile,
    ::testing::Values(
        Refused{"IntegerOutOfRange", Var("0x0005", "256"),
                "f.dcf:7: 0x2000 sub-index 0: ParameterValue \"256\" does not fit in UNSIGNED8"},
        Refused{"NegativeUnsigned", Var("0x0006", "-1"),
                "f.dcf:7: 0x2000 sub-index 0: ParameterValue \"-1\" is negative, but UNSIGNED16 is unsigned"},
        Refused{"IntegerOfNoForm", Var("0x0004", "12 volts"),
                "f.dcf:7: 0x2000 sub-index 0: ParameterValue \"12 volts\" is not a number, $NODEID+<number> or "
                "<number>+$NODEID"},
        Refused{"OddOctetString", Var("0x000A", "ABC"),
                "f.dcf:7: 0x2000 sub-index 0: ParameterValue \"ABC\" has an odd number of hexadecimal digits"},
        Refused{"BooleanTwo", Var("0x0001", "2"),
                "f.dcf:7: 0x2000 sub-index 0: ParameterValue \"2\" is not 0 or 1 (BOOLEAN)"},
        Refused{"RealOfNoForm", Var("0x0008", "1.5f"),
                "f.dcf:7: 0x2000 sub-index 0: ParameterValue \"1.5f\" is not a decimal number"},
        Refused{"RealTooLarge", Var("0x0008", "3.5e38"),
                "f.dcf:7: 0x2000 sub-index 0: ParameterValue \"3.5e38\" does not fit in REAL32"},
        Refused{"Unsigned64TooLarge", Var("0x001B", "18446744073709551616"),
                "f.dcf:7: 0x2000 sub-index 0: ParameterValue \"18446744073709551616\" does not fit in UNSIGNED64"},
        Refused{"UnknownDataType", Var("0x000C", "0"),  // TIME_OF_DAY
                "f.dcf:4: 0x2000 sub-index 0: DataType=0x000C is not a data type this program knows, and "
                "ParameterValue gives it a value"},
        Refused{"DataTypeOfNoForm", Var("UINT", "0"),
                "f.dcf:4: 0x2000 sub-index 0: DataType=UINT is not a data type this program knows, and "
                "ParameterValue gives it a value"},
        Refused{"NoDataType", Lines({"[2001]", "ObjectType=0x7", "AccessType=rw", "ParameterValue=1"}),
                "f.dcf:4: 0x2001 sub-index 0: ParameterValue given, but no DataType"},
        Refused{"UnknownAccessType", Var("0x0005", "1", "readwrite"),
                "f.dcf:5: 0x2000 sub-index 0: AccessType=readwrite is not ro, wo, rw, rwr, rww or const"},
        Refused{"InASubIndexSection",
                Lines({"[1017]", "ObjectType=0x7", "DataType=0x0006", "AccessType=rw", "ParameterValue=70000"}),
                "f.dcf:5: 0x1017 sub-index 0: ParameterValue \"70000\" does not fit in UNSIGNED16"},
        Refused{"InACompactObjectsValues",
                Lines({"[6000]", "ObjectType=0x8", "DataType=0x0002", "AccessType=rw", "CompactSubObj=2",
                       "[6000Value]", "NrOfEntries=2", "1=-1", "2=200"}),
                "f.dcf:9: 0x6000 sub-index 2: 2 \"200\" does not fit in INTEGER8"}));

TEST(Reader, KeepsEverySubIndexWithItsKeysAndLines) {
    const auto read = Read(Lines({
        "[1008]", "ParameterName=Manufacturer device name", "ObjectType=0x7", "DataType=0x0009",  // 1-4
        "AccessType=const", "DefaultValue=IO module 16", "PDOMapping=0",                          // 5-7
        "[1017]", "ParameterName=Producer heartbeat time", "DataType=0x0006", "AccessType=rw",    // 8-11
        "DefaultValue=0", "ParameterValue=500", "LowLimit=0", "HighLimit=60000",                  // 12-15
        "[2100]", "ParameterName=Gains", "ObjectType=0x9", "SubNumber=2",                         // 16-19
        "[2100sub0]", "ParameterName=Count", "DataType=0x0005", "AccessType=ro", "DefaultValue=1",  // 20-24
        "[2100sub1]", "ParameterName=Gain", "DataType=0x0020", "AccessType=rw", "DefaultValue=7",  // 25-29
        "[2200]", "ParameterName=Firmware", "ObjectType=0x2", "DataType=0x000F", "AccessType=wo",  // 30-34
        "ParameterValue=firmware.bin",                                                              // 35
        "[6401]", "ParameterName=Analogue outputs", "ObjectType=0x8", "DataType=0x0003",          // 36-39
        "AccessType=rww", "DefaultValue=0", "CompactSubObj=2",                                     // 40-42
        "[6401Name]", "1=Output 1",                                                                // 43-44
        "[6401Value]", "2=-100",                                                                   // 45-46
    }));
    ASSERT_TRUE(std::holds_alternative<DeviceFile>(read)) << std::get<FileError>(read).text;
    const DeviceFile& file = std::get<DeviceFile>(read);

    const FileSubIndex& name = file.subIndices.at({0x1008, 0});
    EXPECT_EQ(name.name, "Manufacturer device name");
    EXPECT_EQ(name.access, AccessType::Constant);
    EXPECT_EQ(name.dataType, DataType::VisibleString);
    EXPECT_FALSE(name.configured);
    ASSERT_TRUE(name.preset);
    EXPECT_EQ(std::get<TypedValue>(name.preset->For(1)).Text(), "IO module 16");
    EXPECT_EQ(name.line, 1);
    EXPECT_EQ(name.defaultValue->line, 6);

    const FileSubIndex& heartbeat = file.subIndices.at({0x1017, 0});
    EXPECT_EQ(heartbeat.objectType, 0x7);  // VAR by default
    EXPECT_EQ(heartbeat.access, AccessType::ReadWrite);
    EXPECT_EQ(std::get<TypedValue>(heartbeat.configured->For(1)).Text(), "500");
    EXPECT_EQ(heartbeat.parameterValue->line, 13);
    EXPECT_EQ(heartbeat.lowLimit->text, "0");
    EXPECT_EQ(heartbeat.highLimit->text, "60000");
    EXPECT_EQ(heartbeat.highLimit->line, 15);

    // A type the program does not know is harmless with a DefaultValue alone: nothing applies it.
    const FileSubIndex& gain = file.subIndices.at({0x2100, 1});
    EXPECT_FALSE(gain.dataType);
    EXPECT_EQ(gain.dataTypeKey->text, "0x0020");
    EXPECT_FALSE(gain.preset);
    EXPECT_EQ(gain.line, 25);
    EXPECT_EQ(file.subIndices.at({0x2100, 0}).access, AccessType::ReadOnly);

    // A DOMAIN's value is not applied, so it is kept as text and not read.
    const FileSubIndex& firmware = file.subIndices.at({0x2200, 0});
    EXPECT_EQ(firmware.objectType, 0x2);
    EXPECT_EQ(firmware.dataType, DataType::Domain);
    EXPECT_EQ(firmware.parameterValue->text, "firmware.bin");
    EXPECT_FALSE(firmware.configured);

    // Compact storage: sub-index 0 holds the count; the values and names over the object's own.
    const FileSubIndex& count = file.subIndices.at({0x6401, 0});
    EXPECT_EQ(count.dataType, DataType::Unsigned8);
    EXPECT_EQ(count.access, AccessType::ReadOnly);
    EXPECT_EQ(count.defaultValue->text, "2");
    EXPECT_EQ(count.defaultValue->line, 42);
    const FileSubIndex& first = file.subIndices.at({0x6401, 1});
    EXPECT_EQ(first.name, "Output 1");
    EXPECT_EQ(first.access, AccessType::ReadWriteWrite);
    EXPECT_FALSE(first.configured);
    EXPECT_EQ(std::get<TypedValue>(first.preset->For(1)).Text(), "0");
    const FileSubIndex& second = file.subIndices.at({0x6401, 2});
    EXPECT_EQ(second.name, "Analogue outputs");
    EXPECT_EQ(std::get<TypedValue>(second.configured->For(1)).Text(), "-100");
    EXPECT_EQ(second.parameterValue->line, 46);
    EXPECT_EQ(file.subIndices.size(), 8u);
}

TEST(Reader, TakesPdoRecordsInCiA301sTypes) {
    const auto read = Read(Lines({"[1800sub5]", "ParameterName=Event timer", "DataType=0x0007", "AccessType=rw",
                                  "ParameterValue=250"}));
    ASSERT_TRUE(std::holds_alternative<DeviceFile>(read)) << std::get<FileError>(read).text;
    const FileSubIndex& timer = std::get<DeviceFile>(read).subIndices.at({0x1800, 5});
    EXPECT_EQ(timer.dataType, DataType::Unsigned16);
    EXPECT_EQ(HexOf(std::get<TypedValue>(timer.configured->For(1)).Bytes()), "FA00");
}

TEST(Reader, KeepsTheSectionsAsWritten) {
    const auto read = Read(Lines({"; made by hand", "[FileInfo]", "FileName=io.eds", "", "[1017]",
                                  "ParameterName=Producer heartbeat time", "DataType=0x0006", "AccessType=rw",
                                  "DefaultValue=0", "[Comments]", "Lines=0"}));
    ASSERT_TRUE(std::holds_alternative<DeviceFile>(read)) << std::get<FileError>(read).text;
    const std::vector<IniSection>& sections = std::get<DeviceFile>(read).sections;
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].name, "FileInfo");
    EXPECT_EQ(sections[0].line, 2);
    EXPECT_EQ(sections[1].name, "1017");
    ASSERT_EQ(sections[1].keys.size(), 4u);
    EXPECT_EQ(sections[1].keys[0].spelled, "ParameterName");
    EXPECT_EQ(sections[1].keys[0].value, "Producer heartbeat time");
    EXPECT_EQ(sections[1].keys[3].spelled, "DefaultValue");
    EXPECT_EQ(sections[1].keys[3].line, 9);
    EXPECT_EQ(sections[2].name, "Comments");
}

}  // namespace
