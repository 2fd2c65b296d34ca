// scan, check and apply of a machine from its project file, by the program on the simulated bus
// and over the tests' socketcand server with the simulated bus's three devices behind it: a
// machine as its project says, and one with a node missing, one unexpected, one of another product
// and one that differs; bad input refused before the bus is opened.
#include <string>
#include <vector>

#include "CliProgramFixture.h"
#include "support/GatewayServer.h"

namespace {

// Holds the checks as methods that take a bus setting, so that one body serves both the simulated
// bus and a gateway server and the two must give the same results. Each method first writes the
// project and its DCFs to the test's folder, if it needs them, then runs the program once per
// step, and state passes between steps only through the devices. The last test stands apart: it
// needs the gateway, whose connection count shows whether the bus was opened.
class MachineProgram : public CliProgramTest {
protected:
    // examples/machine's project and DCFs, copied to the test's folder; the project's path.
    std::string ExampleMachine() const {
        // The DCFs land in the same folder as the project, since project files such as the one in
        // WrongMachine name them without a path.
        for (const char* dcf : {"io-module.dcf", "input-module.dcf", "analog-module.dcf"})
            WriteFile(dcf, ReadFile(std::string(ORVANDEL_EXAMPLES "/machine/") + dcf));
        return WriteFile("nodelist.cpj", ReadFile(ORVANDEL_EXAMPLES "/machine/nodelist.cpj"));
    }
    // Node 1 as it is, node 2 given the analog module's DCF (another product), node 3 listed as
    // not present (it answers: unexpected), node 4 present and silent (missing).
    std::string WrongMachine() const {
        // Called for the DCFs it writes; the path of the correct project it returns is not used.
        ExampleMachine();
        return WriteFile("wrong.cpj",
                         "[Topology]\r\nNetName=Line with faults\r\nNodes=4\r\n"
                         "Node1Present=1\r\nNode1Name=I/O module\r\nNode1DCFName=io-module.dcf\r\n"
                         "Node2Present=1\r\nNode2Name=Inputs\r\nNode2DCFName=analog-module.dcf\r\n"
                         "Node3Present=0\r\nNode4Present=1\r\nNode4Name=Spare\r\nNode4DCFName=io-module.dcf\r\n");
    }

    void ChecksTheWrongMachine(const std::string& bus) {
        const std::string project = WrongMachine();
        const ProgramRun run = Run(bus, {"--json", "check", project});
        // Status 1 stands for a machine that differs, as opposed to 2 for input that is refused.
        EXPECT_EQ(run.exitStatus, 1) << Shown(run);
        const nlohmann::json report = Json(run);
        EXPECT_EQ(report["ok"], false);
        EXPECT_EQ(report["missing"], nlohmann::json::array({4}));
        EXPECT_EQ(report["unexpected"], nlohmann::json::array({3}));
        EXPECT_EQ(report["wrong_device"], nlohmann::json::array({2}));
        // Three entries for four listed nodes: node 3 appears only under "unexpected", so nodes[2]
        // is node 4, which failed at the scan.
        ASSERT_EQ(report["nodes"].size(), 3u);
        // Node 1 is the right device but still holds its starting values, so it differs without
        // being counted as missing, unexpected or wrong.
        EXPECT_EQ(report["nodes"][0]["result"], "would-change");
        EXPECT_EQ(report["nodes"][0]["name"], "I/O module");
        EXPECT_EQ(report["nodes"][1]["step"], "identity");
        EXPECT_EQ(report["nodes"][2]["step"], "scan");

        const ProgramRun text = Run(bus, {"check", project, "--jobs", "1"});
        EXPECT_EQ(text.exitStatus, 1) << Shown(text);
        // Each fragment is searched for separately, so their order in the output is not checked.
        // Those without a line break at the end leave the rest of their line open.
        for (const char* said :
             {"node 1 (I/O module, io-module.dcf): would change\n", "node 2 (Inputs, analog-module.dcf): failed at identity",
              "node 3: unexpected", "node 4 (Spare, io-module.dcf): failed at scan: missing",
              "missing: 4; unexpected: 3; wrong device: 2\n", "the machine differs from the project\n"})
            EXPECT_NE(text.out.find(said), std::string::npos) << said << "\n" << text.out;
    }

    // Differs at first, applied with --store, then found as the project says.
    void AppliesAndChecksTheExample(const std::string& bus) {
        const std::string project = ExampleMachine();
        // Proves that the project differs from the devices at first; otherwise the passing check
        // at the end would say nothing about the apply.
        const ProgramRun before = Run(bus, {"check", project});
        EXPECT_EQ(before.exitStatus, 1) << Shown(before);
        // Each run is a new process, and simulated devices otherwise start fresh in it. There
        // --store is what lets the later check find the applied values.
        const ProgramRun apply = Run(bus, {"--json", "apply", "--store", project, "--jobs", "3"});
        ASSERT_EQ(apply.exitStatus, 0) << Shown(apply);
        const nlohmann::json report = Json(apply);
        ASSERT_EQ(report["nodes"].size(), 3u);
        // The nodes must be reported in the order of their IDs even with three jobs allowed.
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(report["nodes"][i]["node"], i + 1);
            EXPECT_EQ(report["nodes"][i]["result"], "changed");
        }
        // The report gives the DCF's name as the project writes it, not the path it was read from.
        EXPECT_EQ(report["nodes"][1]["dcf"], "input-module.dcf");
        const ProgramRun after = Run(bus, {"check", project});
        EXPECT_EQ(after.exitStatus, 0) << Shown(after);
        EXPECT_NE(after.out.find("the machine is as the project says\n"), std::string::npos) << after.out;
    }

    void ScansTheThreeDevices(const std::string& bus) {
        const ProgramRun run = Run(bus, {"--json", "scan"});
        ASSERT_EQ(run.exitStatus, 0) << Shown(run);
        const nlohmann::json report = Json(run);
        ASSERT_EQ(report["nodes"].size(), 3u);
        // Products count up with the node ID: nodes 1, 2 and 3 are 0x401, 0x402 and 0x403, all of
        // vendor 0x4F2.
        for (size_t i = 0; i < 3; ++i) {
            const nlohmann::json& node = report["nodes"][i];
            EXPECT_EQ(node["node"], i + 1);
            EXPECT_EQ(node["vendor"], 0x4F2);
            EXPECT_EQ(node["product"], 0x401 + i);
            // For these three only the JSON type is checked, so other device types, serial numbers
            // or names would pass.
            EXPECT_TRUE(node["device_type"].is_number());
            EXPECT_TRUE(node["serial"].is_number());
            EXPECT_TRUE(node["name"].is_string());
        }
        // The range includes both ends, 4 to 9, which makes six IDs asked. Finding no node is a
        // valid answer and ends with 0.
        const ProgramRun none = Run(bus, {"scan", "4-9"});
        EXPECT_EQ(none.exitStatus, 0) << Shown(none);
        EXPECT_EQ(none.out, "0 nodes answer of 6 asked\n");
    }
};

TEST_F(MachineProgram, ScanOnTheSimulatedBus) { ScansTheThreeDevices(kSimulated); }

TEST_F(MachineProgram, ScanOverSocketcand) {
    GatewayServer server;
    ScansTheThreeDevices(server.Setting());
}

// No server is involved: what apply stored has to reach the later check across separate processes.
TEST_F(MachineProgram, ApplyWithStoreThenCheckOnTheSimulatedBusInLaterRuns) { AppliesAndChecksTheExample(kSimulated); }

TEST_F(MachineProgram, ApplyThenCheckOverSocketcand) {
    GatewayServer server;
    AppliesAndChecksTheExample(server.Setting());
}

TEST_F(MachineProgram, CheckNamesEachFaultOnTheSimulatedBus) { ChecksTheWrongMachine(kSimulated); }

TEST_F(MachineProgram, CheckNamesEachFaultOverSocketcand) {
    GatewayServer server;
    ChecksTheWrongMachine(server.Setting());
}

// Uses a gateway even though nothing should reach it, because only a server outside the program
// can count connections.
TEST_F(MachineProgram, BadInputEndsWith2BeforeTheBusIsOpened) {
    GatewayServer server;
    const std::string project = ExampleMachine();
    // The unreadable value is on the second line of this file, which is where "bad.dcf:2: " in the
    // table below comes from.
    WriteFile("bad.dcf", "[1800sub5]\nParameterValue=zz\n");
    // Node1DCFName is the fourth line, matching "bad.cpj:4: ". The project itself is well formed;
    // its fault is the DCF it names.
    const std::string bad = WriteFile("bad.cpj", "[Topology]\nNodes=1\nNode1Present=1\nNode1DCFName=bad.dcf\n");
    // Each case pairs the arguments with a fragment the error output must contain. The two cases
    // with bad.cpj expect the project's position from one command and the DCF's from the other.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"check", project, "--jobs", "0"}, "--jobs"},
        {{"apply", project, "--jobs", "128"}, "--jobs"},
        {{"check", project, "--net", "3"}, "no [Topology3]"},
        {{"apply", bad}, "bad.cpj:4: Node1DCFName=bad.dcf: "},
        {{"check", bad}, "bad.dcf:2: "},
    };
    for (const auto& [args, error] : cases) {
        SCOPED_TRACE(args[0] + " " + args.back());
        const ProgramRun run = Run(server.Setting(), args);
        EXPECT_EQ(run.exitStatus, 2) << Shown(run);
        // Refused input leaves standard output empty, so a script reading it gets no partial
        // report.
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(error), std::string::npos) << run.err;
    }
    // Checked after all the cases, so a single connection by any of the runs fails the test.
    EXPECT_EQ(server.Connections(), 0);
}

}  // namespace
