// apply of the example to node 1, as a user runs it: on the simulated bus, whose devices start
// fresh in every process, and over socketcand, whose devices keep what earlier runs gave them.
#include "CliProgramFixture.h"
#include "OnEitherBus.h"
#include "support/GatewayServer.h"
#include "support/SdoRequests.h"

namespace {

using namespace sdo_requests;

// Starts the program several times in each test, on the bus the test parameter names, and compares
// exit status, JSON or text output and, where Watched() holds, the frames and device state behind
// them. The server keeps its frame log across runs, so a check that concerns one run notes the
// log's length beforehand and looks only past it. Without Watched() the devices live in the
// program's own process and are gone when it ends, which leaves the output as the only evidence.
class ApplyOnEitherBus : public OnEitherBus {};

// The example's ten sub-indices that the I/O module holds otherwise at start.
const std::vector<std::pair<int, int>> kExampleChanges = {{0x1603, 0}, {0x1603, 1}, {0x1603, 2}, {0x1800, 2},
                                                          {0x1800, 5}, {0x1803, 2}, {0x1803, 5}, {0x1A03, 0},
                                                          {0x1A03, 1}, {0x1A03, 2}};

// The first run is read as JSON to pin down each change. The second is read as text, and its
// expected result depends on whether the devices outlive the process.
TEST_P(ApplyOnEitherBus, ReportsEveryChangeDoneAndReadBackThenASecondRunFindsTheNodeAsLeft) {
    const std::string file = ExamplePath();
    const ProgramRun first = Run(Setting(), {"--json", "apply", file, "1"});
    ASSERT_EQ(first.exitStatus, 0) << Shown(first);
    EXPECT_EQ(first.err, "");
    const nlohmann::json report = Json(first);
    EXPECT_EQ(report["ok"], true);
    ASSERT_EQ(report["nodes"].size(), 1u);
    const nlohmann::json& node = report["nodes"][0];
    EXPECT_EQ(node["node"], 1);
    EXPECT_EQ(node["result"], "changed");
    EXPECT_EQ(node["partial"], false);
    EXPECT_FALSE(node.contains("error"));
    // The comparison is of whole lists, so a missing, extra or reordered change fails here, and
    // the fixed positions 4 and 8 used below rely on that order.
    EXPECT_EQ(ChangedSubs(node), kExampleChanges);
    for (const auto& change : node["changes"]) EXPECT_EQ(change["done"], true) << change.dump();
    // Position 4 is {0x1800, 5} in kExampleChanges. The whole object is compared, so a key added
    // to or dropped from a change in the report fails this too.
    EXPECT_EQ(node["changes"][4],
              (nlohmann::json{{"index", 0x1800}, {"sub", 5}, {"name", "Event timer"}, {"type", "UNSIGNED16"},
                              {"from", 0}, {"to", 500}, {"done", true}}));
    // Position 8 is {0x1A03, 1}. A CANopen mapping entry packs index, sub-index and bit length:
    // 0x64010110 is object 0x6401, sub 0x01, 0x10 = 16 bits.
    EXPECT_EQ(node["changes"][8]["to"], 0x64010110);

    // The first run's downloads are already in the log, so only frames from this position on
    // belong to the second run.
    const size_t framesBefore = server.Sent().size();
    const ProgramRun second = Run(Setting(), {"apply", file, "1"});
    ASSERT_EQ(second.exitStatus, 0) << Shown(second);
    if (Watched()) {
        EXPECT_EQ(second.out,
                  "node 1: unchanged, it holds the file\n1 node: 0 changed, 1 unchanged, 0 failed, 0 not worked\n");
        const std::vector<CanFrame> sent = server.Sent();
        for (size_t i = framesBefore; i < sent.size(); ++i) EXPECT_FALSE(IsDownload(sent[i]) || IsNmt(sent[i]));
        const halbrik::DeviceProfile device = server.Device(1);
        EXPECT_EQ(device.txPdos[0].eventTimer, 500);
        EXPECT_EQ(device.txPdos[3].entriesInUse, 2);
        // mapping[1] is the second entry, written through 0x1603 sub 2: object 0x6200, sub 2, 8
        // bits.
        EXPECT_EQ(device.rxPdos[3].mapping[1], 0x62000208u);
    } else {
        // A fresh simulation in each process: the same ten changes again.
        EXPECT_NE(second.out.find("node 1: changed, read back\n"), std::string::npos) << second.out;
        EXPECT_NE(second.out.find("  0x1A03 sub 1 (Mapped object 1): 0x00000000 -> 0x64010110  done\n"), std::string::npos) << second.out;
    }
}

// With every option that would send, a dry run still only reads: no download, no NMT, and the
// node holds what it held.
TEST_P(ApplyOnEitherBus, DryRunListsTheDifferencesAndSendsNoWriteAndNoNmt) {
    const std::string file = ExamplePath();
    const ProgramRun dry =
        Run(Setting(), {"--json", "apply", "--dry-run", "--pre-operational", "--start", "--store", file, "1"});
    ASSERT_EQ(dry.exitStatus, 0) << Shown(dry);
    const nlohmann::json report = Json(dry);
    EXPECT_EQ(report["ok"], true);
    const nlohmann::json& node = report["nodes"][0];
    // The JSON spells the result with a hyphen, while the text output below says "would change".
    EXPECT_EQ(node["result"], "would-change");
    EXPECT_EQ(ChangedSubs(node), kExampleChanges);
    for (const auto& change : node["changes"]) EXPECT_EQ(change["done"], false) << change.dump();

    const ProgramRun text = Run(Setting(), {"apply", "--dry-run", file, "1"});
    EXPECT_EQ(text.exitStatus, 0);
    // The line break straight after "0 -> 2" matters: a real apply puts "done" or "not done"
    // there, and a dry run must claim neither.
    EXPECT_NE(text.out.find("node 1: would change\n  0x1603 sub 0 (Number of mapped objects): 0 -> 2\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("1 node: 1 would change, 0 unchanged, 0 failed, 0 not worked\n"), std::string::npos);
    if (!Watched()) return;
    const std::vector<CanFrame> sent = server.Sent();
    // Without this, the two zero counts below would also hold for a run that never reached the
    // bus.
    EXPECT_FALSE(sent.empty());
    EXPECT_EQ(Count(sent, IsDownload), 0u);
    EXPECT_EQ(Count(sent, [](const CanFrame& f) { return IsNmt(f); }), 0u);
    // The node is still pre-operational, so --start had no effect on it either.
    EXPECT_EQ(server.State(1), halbrik::NmtState::PreOperational);
    EXPECT_EQ(server.Device(1).txPdos[0].eventTimer, 0);
}

// One edit of the example file that makes it describe another device, with the complete error text
// expected for it.
struct IdentityCase {
    const char* name;
    const char* line;  // the example's line
    const char* other;
    const char* error;
};

// The messages drop leading zeros: 0x00000401 in the file is reported as 0x401. The node's own
// value comes first, then the file's.
const IdentityCase kIdentityCases[] = {
    {"product", "ProductNumber=0x00000401", "ProductNumber=0x00000499",
     "the node's product number is 0x401, the file's 0x499; nothing was written (--ignore-identity skips the check)"},
    {"vendor", "VendorNumber=0x000004F2", "VendorNumber=0x00000123",
     "the node's vendor number is 0x4F2, the file's 0x123; nothing was written (--ignore-identity skips the check)"},
};

TEST_P(ApplyOnEitherBus, AFileForAnotherDeviceFailsTheNodeAtIdentityUnlessTheCheckIsSkipped) {
    for (const IdentityCase& c : kIdentityCases) {
        SCOPED_TRACE(c.name);
        const std::string file = WriteFile(std::string(c.name) + ".dcf", Replaced(Example(), c.line, c.other));
        // Taken anew for each case, because both cases share one server and its log.
        const size_t framesBefore = server.Sent().size();
        const ProgramRun refused = Run(Setting(), {"--json", "apply", file, "1"});
        EXPECT_EQ(refused.exitStatus, 1) << Shown(refused);
        const nlohmann::json report = Json(refused);
        EXPECT_EQ(report["ok"], false);
        const nlohmann::json& node = report["nodes"][0];
        EXPECT_EQ(node["result"], "failed");
        EXPECT_EQ(node["step"], "identity");
        // The refusal comes from comparing identities, so the report carries no status number,
        // unlike a write the device refuses.
        EXPECT_TRUE(node["status"].is_null());
        EXPECT_EQ(node["error"], c.error);
        // The node fails before its differences are listed, hence an empty array and not changes
        // marked as not done.
        EXPECT_EQ(node["changes"], nlohmann::json::array());
        if (Watched()) {
            const std::vector<CanFrame> sent = server.Sent();
            for (size_t i = framesBefore; i < sent.size(); ++i) EXPECT_FALSE(IsDownload(sent[i]) || IsNmt(sent[i]));
            EXPECT_EQ(server.Device(1).txPdos[0].eventTimer, 0);
        }
    }
    // Both refusals left the node as it was, so the same wrong product number can now show a full
    // apply, with the event timer going from 0 to 500.
    const std::string file =
        WriteFile("other.dcf", Replaced(Example(), "ProductNumber=0x00000401", "ProductNumber=0x00000499"));
    const ProgramRun skipped = Run(Setting(), {"apply", "--ignore-identity", file, "1"});
    EXPECT_EQ(skipped.exitStatus, 0) << Shown(skipped);
    EXPECT_NE(skipped.out.find("node 1: changed, read back\n"), std::string::npos) << skipped.out;
    if (Watched()) {
        EXPECT_EQ(server.Device(1).txPdos[0].eventTimer, 500);
    }
}

// TEST_P bodies run only through an instantiation: each one above runs once for every bus in
// EitherBus(), with BusName supplying the name suffix.
INSTANTIATE_TEST_SUITE_P(Bus, ApplyOnEitherBus, EitherBus(), BusName);

}  // namespace
