// scan, check PROJECT and apply PROJECT on the in-memory library: what is read and how, what is
// reported, and what is refused before the master starts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CliFixture.h"

namespace cli::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Json = nlohmann::json;

// Runs scan, check and apply with a project file against fake nodes 5, 6 and 7, and compares the
// report, the exit status and the calls the library recorded. Project files and the DCFs they name
// are written to disk first, so a test must write each DCF before it runs the command that reads
// it. Tests that run several commands clear the recorded calls or the console between them,
// because both carry over from one run to the next. Exit status 0 means done or as expected, 1 a
// failure or a difference, and 2 input or a library that cannot be used.
class MachineCommands : public CliFixture {
protected:
    std::string dcf = WriteFile("tx.dcf", kTxDcf);

    // A project of `nodes` lines ("Node5Present=1" ...) after its Nodes count.
    std::string Project(const std::string& nodes, int count) {
        // The count is given apart from the node lines because it includes nodes listed with
        // Present=0: the apply test below passes 3 for two present nodes and one absent.
        return WriteFile("nodelist.cpj", "[Topology]\nNetName=Line 4\nNodes=" + std::to_string(count) + "\n" + nodes);
    }
};

// A DCF of another product: the same records, product 0x999.
std::string OtherProduct() {
    std::string text = kTxDcf;
    // 19 is the length of the text searched for, and the replacement is as long. Were the text
    // gone from kTxDcf, find would give npos and replace would throw, so the test could not go on
    // with an unchanged product.
    text.replace(text.find("ProductNumber=0x401"), 19, "ProductNumber=0x999");
    return text;
}

TEST_F(MachineCommands, ScanReadsEveryNodeAtOnceThenTheNamesAndListsThoseThatAnswerInOrder) {
    library.nodes[5].objects[{0x1000, 0}] = ObjectValue(0x00020191, 4, FakeAccess::ro);
    library.nodes[5].objects[{0x1018, 3}] = ObjectValue(0x00010002, 4, FakeAccess::ro);
    library.nodes[5].objects[{0x1018, 4}] = ObjectValue(0x12345678, 4, FakeAccess::ro);
    // Control characters, a backslash and bytes past ASCII are escaped; trailing NULs left out.
    library.nodes[5].objects[{0x1008, 0}] = ObjectText(std::string("I/O\x1B[2J\\\xC3\x00\x00", 10), 32, FakeAccess::ro);
    // Node 6 now has no identity to give but still answers, so it is listed with every field null,
    // unlike the silent nodes, which are left out.
    library.nodes[6].hasIdentity = false;
    const Json report = RunJson({"scan"});
    ASSERT_EQ(exitStatus, 0) << console.err;
    EXPECT_EQ(library.calls[2], "read-objects 635");  // 127 nodes, 0x1000 and 0x1018 sub-indices 1 to 4
    ASSERT_EQ(report["nodes"].size(), 3u);
    const Json& five = report["nodes"][0];
    EXPECT_EQ(five["node"], 5);
    EXPECT_EQ(five["device_type"], 0x00020191);
    EXPECT_EQ(five["vendor"], 0x4F2);
    EXPECT_EQ(five["product"], 0x401);
    EXPECT_EQ(five["revision"], 0x00010002);
    EXPECT_EQ(five["serial"], 0x12345678);
    // The expected text holds the escapes as plain characters: byte 0x1B became the four
    // characters \x1B and the one backslash became two. The report is already parsed here, so this
    // escaping belongs to the name itself and not to JSON.
    EXPECT_EQ(five["name"], "I/O\\x1B[2J\\\\\\xC3");
    const Json& six = report["nodes"][1];
    EXPECT_EQ(six["node"], 6);
    for (const char* key : {"device_type", "vendor", "product", "revision", "serial", "name"})
        EXPECT_TRUE(six[key].is_null()) << key;
    EXPECT_EQ(report["nodes"][2]["node"], 7);
    EXPECT_EQ(library.calls.back(), "shutdown 0");
}

TEST_F(MachineCommands, ScanOfSomeNodesListsThemAscendingAsATable) {
    ASSERT_EQ(Run({"scan", "7,2,5"}), 0);
    // Three nodes at five sub-indices each make 15 reads, the silent node 2 included.
    EXPECT_EQ(library.calls[2], "read-objects 15");
    // A dash marks a value the node did not give. Node 2 has no row and shows only in the count, 2
    // of 3, and the order 7,2,5 given comes out ascending.
    EXPECT_THAT(console.out, HasSubstr("node  device type  vendor      product     revision    serial      name\n"
                                       "   5  -            0x000004F2  0x00000401  0x00000001  -           -\n"
                                       "   7  -            0x000004F2  0x00000401  0x00000001  -           -\n"
                                       "2 nodes answer of 3 asked\n"));
}

TEST_F(MachineCommands, ScanEndsWith1WhenTheBusCannotBeUsedAnd2WithoutTheBatchRead) {
    // Only the batch read fails, so the master has started by then; the scan ends with 1 and
    // prints no table.
    library.fault = [](const std::string& call) -> uint16_t { return call.rfind("read-objects", 0) == 0 ? 29 : 0; };
    EXPECT_EQ(Run({"scan"}), 1);
    EXPECT_EQ(console.out, "");
    EXPECT_THAT(console.err, HasSubstr("HALBRIK_BUS_UNAVAILABLE"));
    // The fault is removed so that the master's start is the only thing that fails in the next
    // run.
    library.fault = nullptr;
    library.initStatus = 29;
    console.out.clear();
    const Json report = RunJson({"scan"});
    EXPECT_EQ(exitStatus, 1);
    EXPECT_THAT(report["error"].get<std::string>(), HasSubstr("did not start"));
    // With --json a failed start still gives a report, with an empty node list beside the error.
    EXPECT_EQ(report["nodes"], Json::array());
    library.initStatus = 0;
    // The export is looked for before anything is called, hence status 2 and an empty call list,
    // where a failing bus gives 1.
    library.lacksReadObjects = true;
    library.calls.clear();
    EXPECT_EQ(Run({"scan"}), 2);
    EXPECT_THAT(console.err, HasSubstr("HalbrikReadObjects"));
    EXPECT_TRUE(library.calls.empty());
}

TEST_F(MachineCommands, CheckOfAMachineAsItsProjectSaysEndsWith0) {
    const std::string project = Project("Node5Present=1\nNode5Name=Feeder\nNode5DCFName=tx.dcf\n"
                                        "Node6Present=1\nNode6DCFName=tx.dcf\nNode7Present=1\nNode7DCFName=tx.dcf\n",
                                        3);
    // Applying the project first makes the nodes hold what their DCFs say, so the check that
    // follows has nothing to report.
    ASSERT_EQ(Run({"apply", project}), 0) << console.out << console.err;
    console.out.clear();
    // The apply's own writes must go, or Sends() would find them after the check.
    library.calls.clear();
    const Json report = RunJson({"check", project, "--jobs", "2"});
    EXPECT_EQ(exitStatus, 0) << report.dump(1);
    EXPECT_TRUE(report["ok"]);
    EXPECT_EQ(report["net_name"], "Line 4");
    EXPECT_EQ(report["missing"], Json::array());
    EXPECT_EQ(report["unexpected"], Json::array());
    EXPECT_EQ(report["wrong_device"], Json::array());
    ASSERT_EQ(report["nodes"].size(), 3u);
    EXPECT_EQ(report["nodes"][0]["name"], "Feeder");
    EXPECT_EQ(report["nodes"][0]["dcf"], "tx.dcf");
    // Node 6 has no Node6Name line, which is reported as null and not as an empty name.
    EXPECT_TRUE(report["nodes"][1]["name"].is_null());
    for (const Json& node : report["nodes"]) EXPECT_EQ(node["result"], "unchanged");
    EXPECT_TRUE(Sends().empty());
}

TEST_F(MachineCommands, CheckNamesTheNodesMissingUnexpectedOfAnotherDeviceAndDifferingAndWritesNothing) {
    WriteFile("other.dcf", OtherProduct());
    // 5 differs, 6 is another product, 7 answers though not present, 9 is missing.
    const std::string project = Project("Node5Present=1\nNode5DCFName=tx.dcf\nNode6Present=1\nNode6DCFName=other.dcf\n"
                                        "Node7Present=0\nNode9Present=1\nNode9Name=Spare\nNode9DCFName=tx.dcf\n",
                                        4);
    const Json report = RunJson({"check", project});
    EXPECT_EQ(exitStatus, 1);
    EXPECT_FALSE(report["ok"]);
    EXPECT_EQ(report["missing"], Json::array({9}));
    EXPECT_EQ(report["unexpected"], Json::array({7}));
    EXPECT_EQ(report["wrong_device"], Json::array({6}));
    // Four nodes are found at odds but three are reported here: node 7 is not present in the
    // project, so it has no DCF to be compared with and appears only under unexpected.
    ASSERT_EQ(report["nodes"].size(), 3u);
    EXPECT_EQ(report["nodes"][0]["node"], 5);
    EXPECT_EQ(report["nodes"][0]["result"], "would-change");
    EXPECT_FALSE(report["nodes"][0]["changes"].empty());
    EXPECT_EQ(report["nodes"][1]["result"], "failed");
    EXPECT_EQ(report["nodes"][1]["step"], "identity");
    EXPECT_THAT(report["nodes"][1]["error"].get<std::string>(), HasSubstr("product number is 0x401, the DCF's 0x999"));
    EXPECT_EQ(report["nodes"][2]["node"], 9);
    EXPECT_EQ(report["nodes"][2]["step"], "scan");
    // 7 is the status of a node that does not answer. The scan already settles this for node 9, so
    // its step is scan.
    EXPECT_EQ(report["nodes"][2]["status"], 7);
    EXPECT_TRUE(Sends().empty());
    // Only the node that is its device is read beyond the scan.
    for (const std::string& call : library.calls) EXPECT_EQ(call.find("upload 6"), std::string::npos) << call;

    console.out.clear();
    // The same check as text. The first run wrote nothing, so the nodes are as they were and the
    // findings must match.
    EXPECT_EQ(Run({"check", project}), 1);
    EXPECT_THAT(console.out, HasSubstr("node 9 (Spare, tx.dcf): failed at scan: missing: the node does not answer\n"));
    EXPECT_THAT(console.out, HasSubstr("node 7: unexpected: it answers"));
    EXPECT_THAT(console.out, HasSubstr("missing: 9; unexpected: 7; wrong device: 6\n"));
    EXPECT_THAT(console.out, HasSubstr("the machine differs from the project\n"));
}

TEST_F(MachineCommands, ApplyOfAProjectGivesEachNodeItsOwnDcf) {
    std::string slow = kTxDcf;
    // Both texts are 18 characters long, and only the first match is changed. It is the value the
    // fake keeps as entry 5 of the first record, so 100 and 900 tell the two DCFs apart below.
    slow.replace(slow.find("ParameterValue=100"), 18, "ParameterValue=900");
    WriteFile("slow.dcf", slow);
    const std::string project = Project("Node5Present=1\nNode5DCFName=tx.dcf\nNode6Present=1\nNode6DCFName=slow.dcf\n"
                                        "Node7Present=0\n",
                                        3);
    const Json report = RunJson({"apply", project, "--store"});
    ASSERT_EQ(exitStatus, 0) << console.err;
    ASSERT_EQ(report["nodes"].size(), 2u);
    EXPECT_EQ(report["nodes"][1]["dcf"], "slow.dcf");
    EXPECT_EQ(library.nodes[5].tx[0].communication.at(5), 100u);
    EXPECT_EQ(library.nodes[6].tx[0].communication.at(5), 900u);
    // Node 7 answers on the bus but has Present=0, so it keeps its 0.
    EXPECT_EQ(library.nodes[7].tx[0].communication.at(5), 0u);
    // Only the total is compared: one save each for nodes 5 and 6.
    EXPECT_EQ(library.nodes[5].saves + library.nodes[6].saves + library.nodes[7].saves, 2);
}

// Refused before the master starts, with exit status 2.
TEST_F(MachineCommands, BadInputEndsWith2BeforeTheMasterStarts) {
    WriteFile("wide.dcf", "[1800sub1]\nParameterValue=$NODEID+0x7F0\n");
    const std::string good = Project("Node5Present=1\nNode5DCFName=tx.dcf\n", 1);
    const std::string wide = WriteFile("wide.cpj", "[Topology]\nNodes=1\nNode20Present=1\nNode20DCFName=wide.dcf\n");
    const std::string none = WriteFile("none.cpj", "[Topology]\nNodes=1\nNode5Present=0\n");
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"check", good, "--jobs", "0"}, "--jobs"},
        {{"apply", good, "--jobs", "128"}, "--jobs"},
        {{"check", good, "--net", "2"}, "no [Topology2]"},
        {{"apply", good, "--net", "0"}, "--net"},
        {{"apply", dcf, "5", "--net", "2"}, "--net picks a network of a project file"},
        {{"apply", dcf}, "NODES is required"},
        {{"apply", wide}, "wide.cpj:4: Node20DCFName=wide.dcf: "},
        {{"apply", none}, "no node of net 1 is present"},
        {{"check", (folder / "absent.cpj").string()}, "absent.cpj"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        // Without this the message of an earlier case could satisfy the search for this one.
        console.err.clear();
        library.calls.clear();
        EXPECT_EQ(Run(c.args), 2);
        EXPECT_THAT(console.err, HasSubstr(c.error));
        EXPECT_TRUE(library.calls.empty());
    }
}

}  // namespace
}  // namespace cli::testing
