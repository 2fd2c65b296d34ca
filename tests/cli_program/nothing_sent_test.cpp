// Runs that must send nothing: bad usage and bad files end with 2 before the bus is opened (the
// server sees not even a connection), and a bus that cannot be opened fails every node unworked.
#include "CliProgramFixture.h"
#include "support/GatewayServer.h"

namespace {

// One command line that must be refused. The test swaps the placeholders in args for real paths,
// runs the result and looks for error in what the program prints.
struct BadInput {
    const char* name;
    std::vector<std::string> args;  // {file}: a file of the case's text; {example}: the example
    // Null when the case needs no text; {file} then stands for missing.dcf, which this test never
    // writes.
    const char* file;
    const char* error;  // a part of what standard error says
};

// Several values sit one step past a limit: nodes 0 and 128 around 1 to 127, and 65536 for
// UNSIGNED16. For node 20, $NODEID+0x7F0 is 0x14 + 0x7F0 = 0x804, past the 11-bit maximum 0x7FF,
// while node 1 gives 0x7F1, which fits. The two DataType=0x0007 rows declare UNSIGNED32, so 300
// and 0x10000 fit the file's own type and are refused only for the size of the sub-index.
const BadInput kBadInputs[] = {
    {"missing file", {"apply", "{file}", "1"}, nullptr, "missing.dcf: no such file"},
    {"value not a number",
     {"apply", "{file}", "1"},
     "[1800sub5]\nParameterValue=zz\n",
     ":2: 0x1800 sub-index 5: ParameterValue \"zz\" is not a number"},
    {"section not closed",
     {"apply", "{file}", "1"},
     "[1800sub5\nParameterValue=5\n",
     ":1: section name without its closing ]"},
    {"no PDO in the file",
     {"apply", "{file}", "1"},
     "[DeviceInfo]\nVendorNumber=0x4F2\n",
     "nothing to apply: the file gives no PDO record a value"},
    {"COB-ID too wide for one node",
     {"apply", "{file}", "1,20"},
     "[1800sub1]\nParameterValue=$NODEID+0x7F0\n",
     "COB-ID 0x00000804 for node 20"},
    {"unknown option", {"apply", "--bogus", "{example}", "1"}, nullptr, "--bogus"},
    {"unknown global option", {"--bogus", "show", "1"}, nullptr, "--bogus"},
    {"node 0", {"apply", "{example}", "0"}, nullptr, "node IDs are 1 to 127, not \"0\""},
    {"node 128 to dump", {"dump", "128"}, nullptr, "node IDs are 1 to 127, not \"128\""},
    {"node 0 to show", {"show", "0"}, nullptr, "node IDs are 1 to 127, not \"0\""},
    {"a node twice", {"apply", "{example}", "1-3,2"}, nullptr, "node 2 is given twice"},
    {"no nodes", {"apply", "{example}"}, nullptr, "NODES is required"},
    {"slot 8", {"--slot", "8", "show", "1"}, nullptr, "--slot"},
    {"no subcommand", {}, nullptr, ""},
    // The type CiA 301 gives a PDO sub-index, whatever DataType the file gives it.
    {"transmission type past UNSIGNED8 by its DataType",
     {"apply", "{file}", "1"},
     "[1800sub2]\nDataType=0x0007\nParameterValue=300\n",
     "case.dcf:3: 0x1800 sub-index 2: ParameterValue \"300\" does not fit in 1 byte"},
    {"event timer past UNSIGNED16 by its DataType",
     {"--json", "apply", "--dry-run", "{file}", "1"},
     "[1800sub5]\nDataType=0x0007\nParameterValue=0x10000\n",
     "case.dcf:3: 0x1800 sub-index 5"},
    // A flag takes no value, whatever CLI11 would make of it.
    {"--dry-run=false", {"apply", "--dry-run=false", "{example}", "1"}, nullptr, "--dry-run takes no value"},
    {"--store=0", {"apply", "{example}", "1", "--store=0"}, nullptr, "--store takes no value"},
    {"--json=", {"--json=", "apply", "{example}", "1"}, nullptr, "--json takes no value"},
    {"a file name that begins with -", {"apply", "-leading.dcf", "1"}, nullptr, "-leading.dcf: no such option"},
    {"an option after --", {"apply", "{example}", "1", "--", "--json"}, nullptr, "unexpected argument --json"},
    {"index too long to read", {"read", "1", "10170"}, nullptr, "INDEX \"10170\" is not an index"},
    {"sub-index too large to write", {"write", "1", "2103:100", "x", "--type", "vs"}, nullptr, "SUB in \"2103:100\""},
    {"unknown type", {"read", "1", "1017", "--type", "u12"}, nullptr, "--type u12: not a type"},
    {"value too large", {"write", "1", "1017", "65536", "--type", "u16"}, nullptr, "does not fit in UNSIGNED16"},
    {"no type to write", {"write", "1", "1017", "5"}, nullptr, "write needs the value's type"},
    {"node 0 to read", {"read", "0", "1017"}, nullptr, "node IDs are 1 to 127, not \"0\""},
    {"node 128 to write", {"write", "128", "1017", "5", "--type", "u16"}, nullptr, "node IDs are 1 to 127"},
};

class NothingSent : public CliProgramTest {};

// Each row runs against both the gateway and the simulated bus and must be refused in the same way
// on both. Only the gateway can count connections, so the simulated runs check the refusal alone.
TEST_F(NothingSent, BadUsageOrABadFileEndsWith2BeforeTheBusIsOpened) {
    GatewayServer server;
    const std::string example = ExamplePath();
    for (const BadInput& c : kBadInputs) {
        SCOPED_TRACE(c.name);
        // case.dcf is overwritten by each row that has text. The name matters, as some rows expect
        // "case.dcf:3" in the message.
        const std::string file = c.file ? WriteFile("case.dcf", c.file) : (folder / "missing.dcf").string();
        std::vector<std::string> args;
        for (const std::string& arg : c.args)
            args.push_back(arg == "{file}" ? file : arg == "{example}" ? example : arg);
        for (const std::string& bus : {server.Setting(), std::string(kSimulated)}) {
            const ProgramRun run = Run(bus, args);
            EXPECT_EQ(run.exitStatus, 2) << Shown(run);
            EXPECT_EQ(run.out, "");
            // rfind from position 0 can match only at the start, so a result of 0 means the
            // message begins with this prefix.
            EXPECT_EQ(run.err.rfind("orvandel-cli: ", 0), 0u) << run.err;
            EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        }
    }
    // Counted once after all rows, so a single connection by any of them fails here.
    EXPECT_EQ(server.Connections(), 0);
    EXPECT_TRUE(server.Sent().empty());
}

// Resolve names the node in its message; the command adds it again.
TEST_F(NothingSent, AValueBadForOneNodeNamesThatNodeOnce) {
    const std::string file = WriteFile("wide.dcf", "[1800sub1]\nParameterValue=$NODEID+0x7F0\n");
    const ProgramRun run = Run(kSimulated, {"apply", file, "1,20"});
    EXPECT_EQ(run.exitStatus, 2);
    const size_t first = run.err.find("node 20");
    // Must stop here when the node is not named: npos + 1 wraps to 0, so the next search would
    // start over, find nothing and pass.
    ASSERT_NE(first, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("node 20", first + 1), std::string::npos) << run.err;
}

// Port 1 on loopback refuses the connection: every node unworked, and the reason in the report.
TEST_F(NothingSent, ABusThatCannotBeOpenedFailsWith1AndEveryNodeIsNotWorked) {
    const std::string unopenable = "socketcand://127.0.0.1:1/vcan0";
    const ProgramRun json = Run(unopenable, {"--json", "apply", ExamplePath(), "1,2"});
    // 1 and not 2, since the usage and the file are good and only the bus fails.
    EXPECT_EQ(json.exitStatus, 1) << Shown(json);
    // With --json the reason goes into the report, so standard error stays empty.
    EXPECT_EQ(json.err, "");
    const nlohmann::json report = Json(json);
    EXPECT_EQ(report["ok"], false);
    // Compared as a prefix only, so more detail may follow the code.
    const std::string reason = "the master in slot 0 did not start: HALBRIK_BUS_UNAVAILABLE (29)";
    EXPECT_EQ(report["error"].get<std::string>().rfind(reason, 0), 0u) << report["error"];
    // The loop below would pass on an empty list, so the count must hold first.
    ASSERT_EQ(report["nodes"].size(), 2u);
    for (const auto& node : report["nodes"]) {
        EXPECT_EQ(node["result"], "not-worked");
        EXPECT_EQ(node["changes"], nlohmann::json::array());
        // Each node repeats the report's whole error, not just the reason checked above.
        EXPECT_EQ(node["error"], "not worked: " + report["error"].get<std::string>());
    }

    // A dry run needs the bus too. Its text report opens with the reason on standard output and
    // counts the node as not worked rather than unchanged.
    const ProgramRun text = Run(unopenable, {"apply", "--dry-run", ExamplePath(), "1"});
    EXPECT_EQ(text.exitStatus, 1);
    EXPECT_EQ(text.out.rfind(reason, 0), 0u) << text.out;
    EXPECT_NE(text.out.find("1 node: 0 would change, 0 unchanged, 0 failed, 1 not worked\n"), std::string::npos)
        << text.out;
    // These two give the reason on standard error instead.
    for (const char* command : {"show", "dump"}) {
        const ProgramRun other = Run(unopenable, {command, "1"});
        EXPECT_EQ(other.exitStatus, 1) << command;
        EXPECT_NE(other.err.find(reason), std::string::npos) << command << ": " << other.err;
    }
}

}  // namespace
