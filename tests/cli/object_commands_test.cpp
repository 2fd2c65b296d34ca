// read and write on the in-memory library: every type read and written, the transfers each
// makes and in what order, refusals with their abort codes, and bad input that sends nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CliFixture.h"

namespace cli::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Json = nlohmann::json;

// Node 5's maker's objects, one of each kind, and an EDS that describes some of them.
class ObjectCommandsTest : public CliFixture {
protected:
    // Exercises the read and write commands on objects of node 5, one for each kind of value, and
    // checks the printed text or JSON, the bytes sent and the order of the library calls. The
    // constructor stores the objects as raw bytes and writes an EDS covering only a few of them,
    // so that tests can also ask for objects the file lacks. Tables of cases run through
    // parameterised tests, while single tests cover refusals, silence and a library without the
    // needed exports. Console and calls pile up over the runs of a test, so tests reset them where
    // an earlier run would blur the result.
    ObjectCommandsTest() {
        auto& objects = library.nodes[5].objects;
        objects[{0x1008, 0}] = ObjectText("Orvandel IO-16 module", 32, FakeAccess::constant);
        objects[{0x1017, 0}] = ObjectValue(0, 2);
        objects[{0x2000, 1}] = ObjectValue(0xFFFE, 2);                       // INTEGER16 -2
        objects[{0x2000, 2}] = ObjectValue(0x0123456789ABCDEFull, 8);        // UNSIGNED64
        objects[{0x2000, 3}] = ObjectValue(0x3FC00000, 4);                   // REAL32 1.5
        objects[{0x2000, 4}] = ObjectText("Hall 3", 24);                     // VISIBLE_STRING
        objects[{0x2000, 5}] = ObjectText("\x01\x02\xAB", 8);                // OCTET_STRING
        objects[{0x2000, 6}] = ObjectValue(1, 1);                            // BOOLEAN
        // The length 4 is needed because the text holds NULs; without it the string would end
        // after the A. Each character is two bytes, low byte first.
        objects[{0x2000, 7}] = ObjectText(std::string("A\0b\0", 4), 16);     // UNICODE_STRING "Ab"
        objects[{0x2000, 8}] = ObjectValue(0x12345678, 4, FakeAccess::wo);  // a password
        // The EDS below calls this object rw with a DataType the program does not know, so it
        // serves both the refused write and the unknown type.
        objects[{0x2000, 9}] = ObjectValue(7, 1, FakeAccess::ro);
        objects[{0x2000, 10}] = ObjectValue(0x8000000000000000ull, 8);       // INTEGER64, the lowest
        objects[{0x2000, 11}] = ObjectValue(0, 8);                           // REAL64 0
        eds = WriteFile("io.eds", R"([1017]
ParameterName=Producer heartbeat time
ObjectType=0x7
DataType=0x0006
AccessType=rw
DefaultValue=0

[2000sub4]
ParameterName=Location
DataType=0x0009
AccessType=rw
DefaultValue=

[2000sub8]
ParameterName=Password
DataType=0x0007
AccessType=wo
DefaultValue=0

[2000sub9]
ParameterName=Gain
DataType=0x0020
AccessType=rw
DefaultValue=1
)");
    }

    std::string eds;
};

// One read and its two expected outputs. The address is INDEX or INDEX:SUB in hexadecimal, with or
// without 0x.
struct ReadCase {
    const char* address;
    const char* type;
    const char* text;
    const char* json;  // the value's JSON
};

// GoogleTest finds this by argument-dependent lookup and uses it to name the case in a failure;
// otherwise it would print the struct's raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.address << " " << c.type; }

class ReadEachType : public ObjectCommandsTest, public ::testing::WithParamInterface<ReadCase> {};

// Reads each object twice, as text and as JSON. The JSON is compared as dumped text because
// nlohmann's == treats 0 and 0.0 as equal, and the REAL64 case must give 0.0.
TEST_P(ReadEachType, PrintsTheValueAsText) {
    const ReadCase& c = GetParam();
    ASSERT_EQ(Run({"read", "5", c.address, "--type", c.type}), 0) << console.err;
    EXPECT_EQ(console.out, c.text);
    EXPECT_EQ(console.err, "");
    // The second run's output has to stand alone, or it would not parse as JSON.
    console = {};
    ASSERT_EQ(Run({"--json", "read", "5", c.address, "--type", c.type}), 0) << console.err;
    EXPECT_EQ(Json::parse(console.out)["value"].dump(), c.json);
}

// The x types show the number in hexadecimal padded to the type's width, while the JSON stays a
// plain number. Sub-indices are given in hexadecimal but printed in decimal, so 2000:a is sub 10.
// The value 81985529216486895 is above 2^53, so it comes out exact only if it is never turned into
// a double.
INSTANTIATE_TEST_SUITE_P(
    Types, ReadEachType,
    ::testing::Values(ReadCase{"1017", "u16", "0x1017 sub 0 UNSIGNED16: 0\n", "0"},
                      ReadCase{"2000:1", "i16", "0x2000 sub 1 INTEGER16: -2\n", "-2"},
                      ReadCase{"0x2000:0x1", "x16", "0x2000 sub 1 UNSIGNED16: 0xFFFE\n", "65534"},
                      ReadCase{"2000:2", "u64", "0x2000 sub 2 UNSIGNED64: 81985529216486895\n", "81985529216486895"},
                      ReadCase{"2000:2", "x64", "0x2000 sub 2 UNSIGNED64: 0x0123456789ABCDEF\n",
                               "81985529216486895"},
                      ReadCase{"2000:3", "r32", "0x2000 sub 3 REAL32: 1.5\n", "1.5"},
                      ReadCase{"2000:4", "vs", "0x2000 sub 4 VISIBLE_STRING: \"Hall 3\"\n", "\"Hall 3\""},
                      ReadCase{"2000:5", "os", "0x2000 sub 5 OCTET_STRING: 01 02 AB\n", "\"0102AB\""},
                      ReadCase{"2000:5", "d", "0x2000 sub 5 DOMAIN: 01 02 AB\n", "\"0102AB\""},
                      ReadCase{"2000:6", "b", "0x2000 sub 6 BOOLEAN: 1\n", "true"},
                      ReadCase{"2000:7", "us", "0x2000 sub 7 UNICODE_STRING: \"Ab\"\n", "\"Ab\""},
                      ReadCase{"2000:a", "i64", "0x2000 sub 10 INTEGER64: -9223372036854775808\n",
                               "-9223372036854775808"},
                      ReadCase{"2000:B", "r64", "0x2000 sub 11 REAL64: 0\n", "0.0"},
                      ReadCase{"1800:1", "x32", "0x1800 sub 1 UNSIGNED32: 0x00000185\n", "389"},  // TxPDO 1's COB-ID
                      ReadCase{"1008", "vs", "0x1008 sub 0 VISIBLE_STRING: \"Orvandel IO-16 module\"\n",
                               "\"Orvandel IO-16 module\""}));

// Without a type the bytes are shown in the order sent, low byte first: FE FF is 0xFF * 256 + 0xFE
// = 65534. The 21 bytes of 1008 are more than a 64-bit number holds, so no number follows them.
TEST_F(ObjectCommandsTest, ReadWithoutATypeShowsTheBytesAndTheUnsignedNumber) {
    ASSERT_EQ(Run({"read", "5", "2000:1"}), 0);
    EXPECT_EQ(console.out, "0x2000 sub 1: 2 bytes FE FF, as an unsigned number 65534\n");
    console = {};
    ASSERT_EQ(Run({"read", "5", "1008"}), 0);
    EXPECT_EQ(console.out, "0x1008 sub 0: 21 bytes 4F 72 76 61 6E 64 65 6C 20 49 4F 2D 31 36 20 6D 6F 64 75 6C 65\n");
    console = {};
    ASSERT_EQ(Run({"--json", "read", "5", "2000:2"}), 0);
    // Index 8192 is 0x2000. The value is the bytes as hexadecimal text in the order sent, and
    // eight bytes still get an unsigned number.
    EXPECT_EQ(Json::parse(console.out),
              Json::parse(R"({"node": 5, "index": 8192, "sub": 2, "type": null, "value": "EFCDAB8967452301",
                              "size": 8, "unsigned": 81985529216486895})"));
    // The calls were not cleared, so all three runs show. Each run starts the master, sets the
    // default time-out of 200 ms, makes its one upload and shuts the master down again.
    EXPECT_THAT(library.calls, ElementsAre("init 0 3", "timeout 0 200", "upload 5 2000 1", "shutdown 0", "init 0 3",
                                           "timeout 0 200", "upload 5 1008 0", "shutdown 0", "init 0 3",
                                           "timeout 0 200", "upload 5 2000 2", "shutdown 0"));
}

TEST_F(ObjectCommandsTest, ReadWithTheEdsNamesTheObjectAndTakesItsType) {
    // No --type is given: the file's DataType=0x0006 makes it UNSIGNED16. The option before the
    // command replaces the 200 ms default, as the timeout call shows.
    ASSERT_EQ(Run({"--timeout", "500", "read", "5", "1017", "--eds", eds}), 0) << console.err;
    EXPECT_EQ(console.out, "0x1017 sub 0 (Producer heartbeat time) UNSIGNED16: 0\n");
    EXPECT_THAT(library.calls, ElementsAre("init 0 3", "timeout 0 500", "upload 5 1017 0", "shutdown 0"));
    console = {};
    ASSERT_EQ(Run({"--json", "read", "5", "2000:4", "--eds", eds}), 0) << console.err;
    EXPECT_EQ(Json::parse(console.out), Json::parse(R"({"node": 5, "index": 8192, "sub": 4, "name": "Location",
                                                        "type": "VISIBLE_STRING", "value": "Hall 3", "size": 6})"));
    // A sub-index the file lacks, or of a type it does not know, is read as bytes.
    console = {};
    // DataType=0x0020 is not known to the program, but the section still gives the name, so the
    // result has a name, a null type and the number from the bytes.
    ASSERT_EQ(Run({"--json", "read", "5", "2000:9", "--eds", eds}), 0) << console.err;
    EXPECT_EQ(Json::parse(console.out)["name"], "Gain");
    EXPECT_EQ(Json::parse(console.out)["type"], nullptr);
    EXPECT_EQ(Json::parse(console.out)["unsigned"], 7);
}

// 1000 is 0x03E8 and goes out low byte first as E803. The upload comes after the download and
// before the shutdown, and success is reported only once the value read matches.
TEST_F(ObjectCommandsTest, WriteSendsTheValueThenReadsItBack) {
    ASSERT_EQ(Run({"write", "5", "1017", "1000", "--type", "u16"}), 0) << console.err;
    EXPECT_EQ(console.out, "0x1017 sub 0 UNSIGNED16: 1000, written and read back\n");
    EXPECT_THAT(library.calls,
                ElementsAre("init 0 3", "timeout 0 200", "download 5 1017 0 E803", "upload 5 1017 0", "shutdown 0"));
    const std::vector<uint8_t> held = library.nodes[5].objects[ObjectAddress{0x1017, 0}].bytes;
    EXPECT_EQ(held, (std::vector<uint8_t>{0xE8, 0x03}));
}

// One write and what it should put on the bus. The sent text begins with the sub-index in decimal,
// followed by the bytes, and is joined to a fixed index 2000, so each case has to write to that
// object.
struct WriteCase {
    std::vector<std::string> args;  // after "write 5"
    const char* sent;               // the download's bytes
    const char* json;               // the value's JSON
};

// Reads the first two arguments, the address and the value, so a case needs at least these two.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.args[0] << " " << c.args[1]; }

class WriteEachType : public ObjectCommandsTest, public ::testing::WithParamInterface<WriteCase> {};

// Expects exactly one send, then a read of the same object. The JSON shows the value in the type's
// own form, so 0x7FFF given in hexadecimal comes back as 32767.
TEST_P(WriteEachType, SendsItsEncodingAndChecksTheReadBack) {
    const WriteCase& c = GetParam();
    std::vector<std::string> args = {"--json", "write", "5"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ASSERT_EQ(Run(args), 0) << console.err;
    EXPECT_THAT(Sends(), ElementsAre(std::string("download 5 2000 ") + c.sent));
    EXPECT_TRUE(Called("upload 5 2000"));
    EXPECT_EQ(Json::parse(console.out)["value"].dump(), c.json);
}

// Numbers go out low byte first: -300 is 0xFED4 in 16 bits, sent as D4FE, and -0.25 is 0xBE800000
// as a REAL32, sent as 000080BE. Unicode text takes two bytes a character, so ë, 0x00EB, becomes
// EB00, while a VISIBLE_STRING is sent one byte a character with no NUL added.
INSTANTIATE_TEST_SUITE_P(
    Types, WriteEachType,
    ::testing::Values(WriteCase{{"2000:1", "-300", "--type", "i16"}, "1 D4FE", "-300"},
                      WriteCase{{"2000:1", "0x7FFF", "--type", "x16"}, "1 FF7F", "32767"},
                      WriteCase{{"2000:2", "18446744073709551615", "--type", "u64"}, "2 FFFFFFFFFFFFFFFF",
                                "18446744073709551615"},
                      WriteCase{{"2000:3", "-0.25", "--type", "r32"}, "3 000080BE", "-0.25"},
                      WriteCase{{"2000:4", "Packing line 2, west", "--type", "vs"},
                                "4 5061636B696E67206C696E6520322C2077657374", "\"Packing line 2, west\""},
                      WriteCase{{"2000:5", "DE AD BE EF", "--type", "os"}, "5 DEADBEEF", "\"DEADBEEF\""},
                      WriteCase{{"2000:6", "0", "--type", "b"}, "6 00", "false"},
                      WriteCase{{"2000:7", "Zoë", "--type", "us"}, "7 5A006F00EB00", "\"Zoë\""},
                      WriteCase{{"2000:a", "-1", "--type", "i64"}, "10 FFFFFFFFFFFFFFFF", "-1"},
                      WriteCase{{"2000:b", "2.5", "--type", "r64"}, "11 0000000000000440", "2.5"}));

TEST_F(ObjectCommandsTest, WriteTakesTheEdsFile) {
    ASSERT_EQ(Run({"write", "5", "2000:4", "Hall 4", "--eds", eds}), 0) << console.err;
    EXPECT_EQ(console.out, "0x2000 sub 4 (Location) VISIBLE_STRING: \"Hall 4\", written and read back\n");
}

TEST_F(ObjectCommandsTest, AWriteOnlySubIndexIsNotReadBack) {
    // The EDS says wo, so the command knows beforehand that a read-back would be refused and makes
    // none. 0x1234 is printed as 4660 because the file's type is shown in decimal.
    ASSERT_EQ(Run({"write", "5", "2000:8", "0x1234", "--eds", eds}), 0) << console.err;
    EXPECT_EQ(console.out, "0x2000 sub 8 (Password) UNSIGNED32: 4660, written (write-only: not read back)\n");
    EXPECT_FALSE(Called("upload"));
    // Without the file, the device's answer to the read-back says so.
    console = {};
    library.calls.clear();
    // Now only the device knows the object is write-only. The read-back is tried and refused, and
    // this refusal counts as success, with status 0 and the same wording.
    ASSERT_EQ(Run({"write", "5", "2000:8", "0x1234", "--type", "u32"}), 0) << console.err;
    EXPECT_EQ(console.out, "0x2000 sub 8 UNSIGNED32: 4660, written (write-only: not read back)\n");
    EXPECT_TRUE(Called("upload 5 2000 8"));
}

TEST_F(ObjectCommandsTest, AStoreOrRestoreCommandIsNotReadBack) {
    // The device reads back the kinds of storage it offers, not the command.
    library.nodes[5].objects[{0x1010, 1}] = ObjectValue(1, 4);
    // The fake holds 1 here, which is not the value written below, so a comparison after the write
    // would fail a command that had worked.
    library.nodes[5].objects[{0x1011, 1}] = ObjectValue(1, 4);
    ASSERT_EQ(Run({"write", "5", "1011:1", "0x64616F6C", "--type", "u32"}), 0) << console.err;
    EXPECT_EQ(console.out, "0x1011 sub 1 UNSIGNED32: 1684107116, written (a command: not read back)\n");
    // The x32 type asks for another display but the rule is the same: the object's index decides
    // that it is a command, with no EDS needed.
    ASSERT_EQ(Run({"write", "5", "1010:1", "0x65766173", "--type", "x32"}), 0) << console.err;
    EXPECT_FALSE(Called("upload"));
}

TEST_F(ObjectCommandsTest, ARefusalGivesTheAbortCodeAndItsMeaning) {
    // The fake marks sub-index 9 as ro. A refused download ends the command, so no read-back
    // follows.
    EXPECT_EQ(Run({"write", "5", "2000:9", "8", "--type", "u8"}), 1);
    EXPECT_EQ(console.out, "");
    EXPECT_THAT(console.err, HasSubstr("node 5 0x2000 sub 9 was not written: HALBRIK_DEVICE_REFUSED (24)"));
    EXPECT_THAT(console.err, HasSubstr("0x06010002 (attempt to write a read-only object)"));
    EXPECT_FALSE(Called("upload"));
    console = {};
    EXPECT_EQ(Run({"read", "5", "3000"}), 1);
    EXPECT_EQ(console.out, "");
    EXPECT_THAT(console.err, HasSubstr("node 5 0x3000 sub 0 could not be read"));
    EXPECT_THAT(console.err, HasSubstr("0x06020000 (object does not exist in the object dictionary)"));
    console = {};
    // C is sub-index 12, one past the last that node 5 has at 2000. The object exists, so the code
    // differs from the one for the wholly absent 3000.
    EXPECT_EQ(Run({"read", "5", "2000:C"}), 1);
    EXPECT_THAT(console.err, HasSubstr("0x06090011 (sub-index does not exist)"));
    console = {};
    // These two codes are forced on objects that would otherwise be read and written normally, to
    // reach meanings that the fake's own checks do not give here.
    library.nodes[5].objects[ObjectAddress{0x2000, 1}].readAbort = 0x08000024;
    library.nodes[5].objects[ObjectAddress{0x2000, 2}].writeAbort = 0x06090031;
    EXPECT_EQ(Run({"read", "5", "2000:1", "--type", "i16"}), 1);
    EXPECT_THAT(console.err, HasSubstr("0x08000024 (no data available)"));
    EXPECT_EQ(Run({"write", "5", "2000:2", "1", "--type", "u64"}), 1);
    EXPECT_THAT(console.err, HasSubstr("0x06090031 (value of parameter written too high)"));
    console = {};
    // A value longer than the object takes.
    EXPECT_EQ(Run({"write", "5", "1017", "70000", "--type", "u32"}), 1);
    // The length is what is refused: UNSIGNED32 sends four bytes and 1017 holds two. As u16 the
    // same 70000 would be turned down before anything was sent.
    EXPECT_THAT(console.err, HasSubstr("0x06070012 (data type does not match, length too high)"));
}

TEST_F(ObjectCommandsTest, WriteFailsWhenTheNodeDoesNotHoldTheValue) {
    // The device keeps a value of its own in range, as a device that clamps does.
    library.fault = [this](const std::string& call) -> uint16_t {
        // The hook runs before the fake answers, so the read-back already sees the new bytes. 10
        // 27 is 0x2710, or 10000, in place of the 60000 just written; returning 0 lets the call
        // itself go ahead.
        if (call == "upload 5 1017 0") library.nodes[5].objects[{0x1017, 0}].bytes = {0x10, 0x27};
        return 0;
    };
    EXPECT_EQ(Run({"write", "5", "1017", "60000", "--type", "u16"}), 1);
    EXPECT_EQ(console.out, "");
    EXPECT_THAT(console.err, HasSubstr("node 5 0x1017 sub 0 was written 60000, but the node holds 10000"));
}

// Silence has two outcomes. A read that gets no answer has changed nothing and gives status 7,
// while an unanswered write gives 27, as the node may have taken the value.
TEST_F(ObjectCommandsTest, ASilentNodeFailsTheCommand) {
    library.nodes[5].objects[{0x2000, 4}].silent = true;
    EXPECT_EQ(Run({"read", "5", "2000:4", "--type", "vs"}), 1);
    EXPECT_THAT(console.err, HasSubstr("HALBRIK_NO_ANSWER (7)"));
    console = {};
    EXPECT_EQ(Run({"write", "5", "2000:4", "x", "--type", "vs"}), 1);
    EXPECT_THAT(console.err, HasSubstr("HALBRIK_DEVICE_LEFT_CHANGED (27)"));
    console = {};
    // A node that is not there looks the same as one that keeps silent.
    EXPECT_EQ(Run({"read", "9", "1017"}), 1);  // no node 9 at all
    EXPECT_THAT(console.err, HasSubstr("node 9 0x1017 sub 0 could not be read: HALBRIK_NO_ANSWER (7)"));
}

TEST_F(ObjectCommandsTest, AMasterThatDoesNotStartOrATimeOutRefusedFailsWith1) {
    // The first failure is at the master's start, so no transfer is tried.
    library.initStatus = 29;
    EXPECT_EQ(Run({"read", "5", "1017"}), 1);
    EXPECT_THAT(console.err, HasSubstr("the master in slot 0 did not start: HALBRIK_BUS_UNAVAILABLE (29)"));
    EXPECT_FALSE(Called("upload"));
    library.initStatus = 0;
    // Here the master starts and only the time-out call is refused, so nothing may be downloaded,
    // but the master still has to be shut down.
    library.fault = [](const std::string& call) -> uint16_t { return call.rfind("timeout", 0) == 0 ? 2 : 0; };
    console = {};
    EXPECT_EQ(Run({"write", "5", "1017", "1", "--type", "u16"}), 1);
    EXPECT_THAT(console.err, HasSubstr("refused the SDO time-out of 200 ms: HALBRIK_BAD_ARGUMENT (2)"));
    EXPECT_FALSE(Called("download"));
    EXPECT_TRUE(Called("shutdown 0"));
}

// Eight bytes are not cut down to fit a four-byte type. The mismatch shows only after the
// transfer, so the status is 1 and not the 2 of bad input.
TEST_F(ObjectCommandsTest, BytesThatDoNotFitTheTypeFailTheRead) {
    EXPECT_EQ(Run({"read", "5", "2000:2", "--type", "u32"}), 1);
    EXPECT_EQ(console.out, "");
    EXPECT_THAT(console.err, HasSubstr("node 5 0x2000 sub 2: the device sent 8 bytes where UNSIGNED32 takes 4 bytes"));
}

// Both commands need the same three exports, and the message names them together. They are looked
// for before the master starts, so the call list stays empty over both runs.
TEST_F(ObjectCommandsTest, ALibraryWithoutTheValueExportsSendsNothing) {
    library.lacksValueExports = true;
    EXPECT_EQ(Run({"read", "5", "1017"}), 2);
    EXPECT_THAT(console.err, HasSubstr("HalbrikSetSdoTimeout, HalbrikUpload, HalbrikDownload"));
    EXPECT_EQ(Run({"write", "5", "1017", "1", "--type", "u16"}), 2);
    EXPECT_TRUE(library.calls.empty());
}

// A command line that must be refused and part of its message. The name becomes part of the
// GoogleTest name, so it must be unique and made of letters and digits.
struct BadObjectInput {
    const char* name;
    std::vector<std::string> args;  // "EDS" stands for the fixture's file
    const char* message;
};

class BadObjectInputTest : public ObjectCommandsTest, public ::testing::WithParamInterface<BadObjectInput> {};

// Each case runs as text and with --json; in both the message goes to the error output and
// standard output stays empty. The calls are not cleared between the two, since a single call in
// either is a failure.
TEST_P(BadObjectInputTest, GetsStatusTwoAndSendsNothing) {
    for (bool json : {false, true}) {
        std::vector<std::string> args;
        if (json) args.emplace_back("--json");
        // The cases are built before a fixture exists, so they cannot hold the path of its file,
        // and the placeholder is replaced here.
        for (const std::string& a : GetParam().args) args.push_back(a == "EDS" ? eds : a);
        console = {};
        EXPECT_EQ(Run(args), 2);
        EXPECT_EQ(console.out, "");
        EXPECT_THAT(console.err, HasSubstr(GetParam().message));
        EXPECT_TRUE(library.calls.empty());
    }
}

// Several cases sit just past a limit: SUB 100 is hexadecimal, 256, one more than a byte holds,
// 65536 is one more than UNSIGNED16 holds, and nodes 0 and 128 lie either side of 1 to 127. A
// write to an object the EDS lacks, or whose type is unknown, is refused here although a read
// falls back to raw bytes, because a value cannot be encoded without a type.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadObjectInputTest,
    ::testing::Values(
        BadObjectInput{"IndexTooLong", {"read", "5", "12345"}, "INDEX \"12345\" is not an index"},
        BadObjectInput{"IndexNotHex", {"read", "5", "10g7"}, "INDEX \"10g7\""},
        BadObjectInput{"IndexEmpty", {"read", "5", ":1"}, "INDEX \":1\""},
        BadObjectInput{"SubTooLarge", {"read", "5", "1018:100"}, "SUB in \"1018:100\""},
        BadObjectInput{"SubEmpty", {"write", "5", "1018:", "1", "--type", "u8"}, "SUB in \"1018:\""},
        BadObjectInput{"UnknownType", {"read", "5", "1017", "--type", "u24"}, "--type u24: not a type; the types are b,"},
        BadObjectInput{"NoTypeForWrite", {"write", "5", "1017", "1"}, "write needs the value's type"},
        BadObjectInput{"TypeAndEds", {"read", "5", "1017", "--type", "u16", "--eds", "EDS"}, "excludes"},
        BadObjectInput{"EdsLacksTheObject", {"write", "5", "2000:1", "1", "--eds", "EDS"},
                       "has no 0x2000 sub-index 1, so no type for it"},
        BadObjectInput{"EdsTypeUnknown", {"write", "5", "2000:9", "1", "--eds", "EDS"},
                       "0x2000 sub-index 9 has DataType=0x0020, which is not a type this program knows"},
        BadObjectInput{"EdsMissing", {"read", "5", "1017", "--eds", "/nonexistent/io.eds"}, "/nonexistent/io.eds"},
        BadObjectInput{"ValueTooLarge", {"write", "5", "1017", "65536", "--type", "u16"},
                       "VALUE \"65536\" does not fit in UNSIGNED16"},
        BadObjectInput{"NegativeUnsigned", {"write", "5", "1017", "-1", "--type", "u16"}, "is negative"},
        BadObjectInput{"ValueOfNoForm", {"write", "5", "1017", "ten", "--type", "u16"}, "VALUE \"ten\" is not a number"},
        BadObjectInput{"OddOctetString", {"write", "5", "2000:5", "ABC", "--type", "os"}, "odd number"},
        BadObjectInput{"BooleanTwo", {"write", "5", "2000:6", "2", "--type", "b"}, "is not 0 or 1"},
        BadObjectInput{"RealOfNoForm", {"write", "5", "2000:3", "1,5", "--type", "r32"}, "is not a decimal number"},
        BadObjectInput{"NodeZero", {"read", "0", "1017"}, "1 to 127"},
        BadObjectInput{"NodeAbove127", {"write", "128", "1017", "1", "--type", "u16"}, "1 to 127"},
        BadObjectInput{"TwoNodes", {"read", "5,6", "1017"}, "one node"},
        BadObjectInput{"NoValue", {"write", "5", "1017"}, "VALUE"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace cli::testing
