// The command line, bad input that must send nothing, and the show and dump commands.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CliFixture.h"
#include "cli/report/DumpReport.h"

namespace cli::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Json = nlohmann::json;

class CommandsTest : public CliFixture {};

TEST_F(CommandsTest, HelpAndVersionGoToStandardOutputWithStatusZero) {
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_THAT(console.out, HasSubstr("apply"));
    EXPECT_THAT(console.out, HasSubstr("130"));
    EXPECT_THAT(console.out, HasSubstr("\n  read "));
    EXPECT_THAT(console.out, HasSubstr("\n  write "));
    console.out.clear();
    EXPECT_EQ(Run({"write", "--help"}), 0);
    EXPECT_THAT(console.out, HasSubstr("INDEX:SUB"));
    EXPECT_THAT(console.out, HasSubstr("x8 .. x64"));
    console.out.clear();
    EXPECT_EQ(Run({"--version"}), 0);
    EXPECT_EQ(console.out, "orvandel-cli 1.0.0.1\n");
    EXPECT_TRUE(library.calls.empty());
}

struct BadInput {
    const char* name;
    std::vector<std::string> args;  // "FILE" stands for the case's file
    const char* file;               // its text, or null for no file written
    const char* message;
};

const BadInput kBadInputs[] = {
    {"UnknownOption", {"apply", "--force", "FILE", "5"}, kTxDcf, "--force"},
    {"NoCommand", {"--slot", "1"}, nullptr, "subcommand"},
    {"SlotOutOfRange", {"--slot", "8", "show", "5"}, nullptr, "--slot"},
    {"RateNotOneOfTheMasters", {"--rate", "100", "show", "5"}, nullptr, "--rate"},
    {"TimeoutZero", {"--timeout", "0", "show", "5"}, nullptr, "--timeout"},
    {"NodeZero", {"apply", "FILE", "0,5"}, kTxDcf, "1 to 127"},
    {"NodeAbove127", {"show", "128"}, nullptr, "1 to 127"},
    {"NodeTwice", {"apply", "FILE", "5-7,6"}, kTxDcf, "node 6 is given twice"},
    {"NodeListNotANumber", {"apply", "FILE", "5,x"}, kTxDcf, "\"x\""},
    {"TwoNodesToShow", {"show", "5,6"}, nullptr, "one node"},
    {"FileMissing", {"apply", "/nonexistent/orvandel.dcf", "5"}, nullptr, "/nonexistent/orvandel.dcf"},
    {"NothingToApply", {"apply", "FILE", "5"}, "[DeviceInfo]\nVendorNumber=1\n[1000]\nParameterName=Device type\n",
     "nothing to apply"},
    {"BrokenLine", {"apply", "FILE", "5"}, "[1800sub5]\nParameterValue=100\nthis is no key\n", ":3"},
    {"CobIdTooWideForANode", {"apply", "FILE", "5"}, "[1800sub1]\nDataType=0x0007\nParameterValue=$NODEID+0x7FF\n",
     "node 5"},
    {"DumpIntoAMissingFolder", {"dump", "5", "-o", "/nonexistent/node5.dcf"}, nullptr, "-o /nonexistent/node5.dcf"},
    {"EdsForShowBroken", {"show", "5", "--eds", "FILE"}, "[1800\n", "FILE"},
    // CiA 301's type of a PDO sub-index, whatever DataType the file gives.
    {"DataTypeWidensNoTransmissionType", {"apply", "FILE", "5"}, "[1800sub2]\nDataType=0x0007\nParameterValue=300\n",
     "bad.dcf:3: 0x1800 sub-index 2"},
    {"DataTypeWidensNoEventTimer", {"apply", "FILE", "5"}, "[1800sub5]\nDataType=0x0007\nParameterValue=0x10000\n",
     "bad.dcf:3: 0x1800 sub-index 5"},
    // A flag takes no value: CLI11's flag syntax would turn it off.
    {"DryRunGivenFalse", {"apply", "--dry-run=false", "FILE", "5"}, kTxDcf, "--dry-run takes no value"},
    {"DryRunGivenZero", {"apply", "FILE", "5", "--dry-run=0"}, kTxDcf, "--dry-run takes no value"},
    {"StoreGivenNothing", {"apply", "--store=", "FILE", "5"}, kTxDcf, "--store takes no value"},
    {"StartGivenNo", {"apply", "--start=no", "FILE", "5"}, kTxDcf, "--start takes no value"},
    {"JsonGivenOff", {"--json=off", "apply", "FILE", "5"}, kTxDcf, "--json takes no value"},
    {"QuietGivenTrue", {"apply", "FILE", "5", "--quiet=true"}, kTxDcf, "--quiet takes no value"},
    // A word that looks like an option is named, not taken for a missing argument.
    {"LeadingDashFile", {"apply", "-leading.dcf", "5"}, nullptr, "-leading.dcf: no such option"},
    // After "--" every word is an argument: one too many is refused, not read as an option.
    {"OptionAfterTheMark", {"apply", "--dry-run", "FILE", "5", "--", "--start"}, kTxDcf,
     "unexpected argument --start"},
};

class BadInputTest : public CliFixture, public ::testing::WithParamInterface<BadInput> {};

TEST_P(BadInputTest, GetsStatusTwoAMessageAndNothingOnTheBus) {
    const BadInput& c = GetParam();
    const std::string file = c.file ? WriteFile("bad.dcf", c.file) : "";
    for (bool json : {false, true}) {
        std::vector<std::string> args;
        if (json) args.emplace_back("--json");
        for (const std::string& a : c.args) args.push_back(a == "FILE" ? file : a);
        console = {};
        EXPECT_EQ(Run(args), 2);
        EXPECT_EQ(console.out, "");
        const std::string expected = std::string(c.message) == "FILE" ? file : c.message;
        EXPECT_THAT(console.err, HasSubstr(expected));
        EXPECT_TRUE(library.calls.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInputTest, ::testing::ValuesIn(kBadInputs),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(CommandsTest, AfterTheMarkEveryWordIsAnArgument) {
    const std::string dcf = WriteFile("tx.dcf", kTxDcf);
    EXPECT_EQ(Run({"apply", "--dry-run", "--", dcf, "5"}), 0);
    EXPECT_EQ(Run({"apply", "--dry-run", dcf, "--", "5"}), 0);
    EXPECT_TRUE(Sends().empty());
    console = {};
    EXPECT_EQ(Run({"apply", "--dry-run", "--", dcf, "--json"}), 2);
    EXPECT_THAT(console.err, HasSubstr("\"--json\""));
}

TEST_F(CommandsTest, ALibraryWithoutTheRecordExportsStopsDumpAndApplyButNotShow) {
    library.lacksExports = true;
    const std::string dcf = WriteFile("tx.dcf", kTxDcf);
    EXPECT_EQ(Run({"apply", dcf, "5"}), 2);
    EXPECT_THAT(console.err, HasSubstr("HalbrikReadPdoRecord"));
    EXPECT_EQ(Run({"dump", "5"}), 2);
    EXPECT_TRUE(library.calls.empty());
    EXPECT_EQ(Run({"show", "5"}), 0);
}

TEST_F(CommandsTest, ShowListsRxPdosThenTxPdosWithTheDialogsLines) {
    EXPECT_EQ(Run({"show", "5"}), 0);
    EXPECT_EQ(console.out,
              "node 5\n"
              "RxPDO 205\n"
              "  Transmission Type: 255\n"
              "  Event Timer: 0\n"
              "  Mapping Data:\n"
              "  Entry 1: 62000108  index 0x6200 sub 1, 8 bits\n"
              "TxPDO 185\n"
              "  Transmission Type: 255\n"
              "  Event Timer: 0\n"
              "  Mapping Data:\n"
              "  Entry 1: 60000108  index 0x6000 sub 1, 8 bits\n");
    EXPECT_THAT(library.calls, ElementsAre("init 0 3", "add 5", "list 5 rx", "info 205", "list 5 tx", "info 185",
                                           "shutdown 0"));
}

TEST_F(CommandsTest, ShowWithAnEdsNamesTheMappedObjects) {
    const std::string eds = WriteFile("io.eds",
                                      "[6000]\nParameterName=Read input 8-bit\nObjectType=0x8\nSubNumber=2\n"
                                      "[6000sub1]\nParameterName=Input 1\nDataType=0x0005\n");
    EXPECT_EQ(Run({"--json", "show", "5", "--eds", eds}), 0);
    const Json shown = Json::parse(console.out);
    EXPECT_EQ(shown["node"], 5);
    EXPECT_EQ(shown["txpdos"][0]["cob_id"], 0x185);
    EXPECT_EQ(shown["txpdos"][0]["mapping"][0], (Json{{"index", 0x6000}, {"sub", 1}, {"bits", 8}, {"name", "Input 1"}}));
    EXPECT_TRUE(shown["rxpdos"][0]["mapping"][0]["name"].is_null());
}

TEST_F(CommandsTest, ShowSaysWhenTheLibrarysListIsFullAndMayLeavePdosOut) {
    library.nodes[5].tx.clear();
    for (uint32_t i = 0; i < 12; ++i) library.nodes[5].tx.push_back(Record(0x190u + i, 1, {}));
    EXPECT_EQ(Run({"show", "5"}), 0);
    EXPECT_NE(console.out.find("TxPDO 199\n"), std::string::npos);
    EXPECT_EQ(console.out.find("TxPDO 19A\n"), std::string::npos);
    EXPECT_THAT(console.out, HasSubstr("at most 10 TxPDOs"));
    EXPECT_THAT(console.out, ::testing::Not(HasSubstr("RxPDOs;")));
    console.out.clear();
    EXPECT_EQ(Run({"--json", "show", "5"}), 0);
    const Json shown = Json::parse(console.out);
    EXPECT_EQ(shown["txpdos"].size(), 10u);
    EXPECT_EQ(shown["txpdos_list_full"], true);
    EXPECT_EQ(shown["rxpdos_list_full"], false);
}

TEST_F(CommandsTest, ShowOfAnAbsentNodeFailsAndStillShutsTheMasterDown) {
    EXPECT_EQ(Run({"show", "9"}), 1);
    EXPECT_THAT(console.err, HasSubstr("HALBRIK_NO_ANSWER"));
    EXPECT_EQ(library.calls.back(), "shutdown 0");
}

TEST_F(CommandsTest, DumpThenApplyGivesAnotherNodeTheSameRecordsOffsetByItsId) {
    const std::string dcf = WriteFile("tx.dcf", kTxDcf);
    ASSERT_EQ(Run({"apply", dcf, "5"}), 0);
    const std::string dumped = WriteFile("node5.dcf", "");
    ASSERT_EQ(Run({"dump", "5", "-o", dumped}), 0);
    library.calls.clear();
    ASSERT_EQ(Run({"apply", dumped, "6"}), 0);
    for (size_t i = 0; i < 2; ++i) {
        const PdoRecord& five = library.nodes[5].tx[i];
        const PdoRecord& six = library.nodes[6].tx[i];
        EXPECT_EQ(six.communication.at(1), five.communication.at(1) + 1);
        EXPECT_EQ(six.communication.at(5), five.communication.at(5));
        EXPECT_EQ(six.mapping, five.mapping);
    }
}

TEST_F(CommandsTest, DumpReadsPastARecordTheDeviceLacks) {
    library.nodes[5].tx = {Record(0x185, 255, {0x60000108}), PdoRecord{}, Record(0x80000385, 1, {})};
    ASSERT_EQ(Run({"dump", "5"}), 0);
    EXPECT_NE(console.out.find("[1800]"), std::string::npos);
    EXPECT_EQ(console.out.find("[1801]"), std::string::npos);
    EXPECT_NE(console.out.find("[1802sub1]\nParameterName=COB-ID\nObjectType=0x7\nDataType=0x0007\nAccessType=rw\n"
                               "PDOMapping=0\nParameterValue=$NODEID+0x80000380\n"),
              std::string::npos)
        << console.out;
    EXPECT_TRUE(Called("read 5 tx 512"));
}

// The reserved sub-index is left out; a multiplexed PDO's mapping is written as marked, with no
// entries, and applies back without touching the mapping.
TEST_F(CommandsTest, DumpLeavesOutTheReservedSubIndexAndShowsAMultiplexedMapping) {
    library.nodes[5].tx[0].communication[4] = 0;
    library.nodes[5].tx[0].entries = 0xFE;
    ASSERT_EQ(Run({"dump", "5"}), 0);
    EXPECT_EQ(console.out.find("[1800sub4]"), std::string::npos);
    EXPECT_NE(console.out.find("[1A00sub0]\nParameterName=Number of mapped objects (SAM-MPDO)\n"), std::string::npos)
        << console.out;
    EXPECT_NE(console.out.find("PDOMapping=0\nParameterValue=254\n"), std::string::npos);
    EXPECT_EQ(console.out.find("[1A00sub1]"), std::string::npos);
    const std::string dumped = WriteFile("node5.dcf", console.out);

    console = {};
    ASSERT_EQ(Run({"--json", "dump", "5"}), 0);
    const Json dump = Json::parse(console.out);
    EXPECT_EQ(dump["pdos"][2]["multiplexed"], "sam-mpdo");
    EXPECT_EQ(dump["pdos"][2]["entries"], 254);
    EXPECT_EQ(dump["pdos"][2]["communication"].count("4"), 0u);

    library.calls.clear();
    EXPECT_EQ(Run({"apply", dumped, "5"}), 0);
    EXPECT_FALSE(Called("write"));
}

TEST(DumpCobId, ThePredefinedConnectionSetIsWrittenRelativeToTheNode) {
    EXPECT_EQ(CobIdValue(0x185, 5), "$NODEID+0x180");
    EXPECT_EQ(CobIdValue(0x80000505, 5), "$NODEID+0x80000500");
    EXPECT_EQ(CobIdValue(0xC0000285, 5), "$NODEID+0xC0000280");
    EXPECT_EQ(CobIdValue(0x186, 5), "0x186");
    EXPECT_EQ(CobIdValue(0x1C5, 5), "0x1C5");
    EXPECT_EQ(CobIdValue(0x20000185, 5), "0x20000185");
}

}  // namespace
}  // namespace cli::testing
