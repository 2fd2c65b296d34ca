// A node's whole configuration end to end: dump --eds of a node applied to it again and to its
// twin, a write refused part-way, and a node that goes silent in the middle of a segmented write.
#include <set>

#include "CliProgramFixture.h"
#include "support/GatewayServer.h"
#include "support/SdoRequests.h"
#include "support/TwinDevices.h"

namespace {

using namespace sdo_requests;

using Address = std::pair<int, int>;

// Outside the PDO records, whose objects are written first.
bool IsObject(int index) { return index < 0x1400 || index > 0x1BFF; }

class WholeNode : public CliProgramTest {
protected:
    std::string whole = WriteFile("io-module-whole.dcf", ReadFile(ORVANDEL_EXAMPLES "/io-module-whole.dcf"));
    std::string eds = WriteFile("io-module.eds", ReadFile(ORVANDEL_EXAMPLES "/io-module.eds"));
};

TEST_F(WholeNode, ADumpAppliedToItsNodeChangesNothingAndToATwinWritesOnlyWhatTheTwoHoldDifferently) {
    // One server outlives all the program runs below, so what the first apply writes to node 1 is
    // still there for the dump, and node 2 still has its starting values when its turn comes.
    GatewayServer server(IoModuleTwins(2));
    const ProgramRun first = Run(server.Setting(), {"--json", "apply", whole, "1"});
    ASSERT_EQ(first.exitStatus, 0) << Shown(first);
    const std::vector<Address> given = ChangedSubs(Json(first)["nodes"][0]);
    ASSERT_EQ(given.size(), 16u);

    const std::string path = (folder / "node1.dcf").string();
    const ProgramRun dumped = Run(server.Setting(), {"dump", "1", "--eds", eds, "-o", path});
    ASSERT_EQ(dumped.exitStatus, 0) << Shown(dumped);
    EXPECT_EQ(dumped.err, "");
    const std::string dump = ReadFile(path);
    EXPECT_EQ(ValueIn(dump, "2103"), "Hall 3, line 2");
    EXPECT_EQ(ValueIn(dump, "2102"), "2.25");
    EXPECT_EQ(ValueIn(dump, "2104"), "02005E0053A1");
    EXPECT_EQ(ValueIn(dump, "1014"), "$NODEID+0x80");  // its default, taken for the node
    // Node 1's 0x181 is written relative to the node ID, so the same line means 0x182 when the
    // file is applied to node 2.
    EXPECT_EQ(ValueIn(dump, "1800sub1"), "$NODEID+0x180");
    EXPECT_EQ(ValueIn(dump, "1018sub4"), "0x00A10001");  // read, but never applied
    EXPECT_NE(dump.find("[DeviceComissioning]\nNodeID=1\nBaudrate=125\n"), std::string::npos);

    // Sent() still holds the first apply's downloads, so the check below starts at the frames that
    // came after this point.
    const size_t before = server.Sent().size();
    const ProgramRun same = Run(server.Setting(), {"--json", "apply", path, "1"});
    ASSERT_EQ(same.exitStatus, 0) << Shown(same);
    EXPECT_EQ(Json(same)["nodes"][0]["result"], "unchanged");
    const std::vector<CanFrame> afterSame = server.Sent();
    for (size_t i = before; i < afterSame.size(); ++i) EXPECT_FALSE(IsDownload(afterSame[i])) << i;

    const ProgramRun twin = Run(server.Setting(), {"--json", "apply", path, "2"});
    ASSERT_EQ(twin.exitStatus, 0) << Shown(twin);
    const nlohmann::json node = Json(twin)["nodes"][0];
    EXPECT_EQ(node["result"], "changed");
    EXPECT_EQ(ChangedSubs(node), given);
    EXPECT_EQ(node["skipped"]["read-only"], 8);
    EXPECT_EQ(node["skipped"]["store-restore"], 4);
    for (const auto& change : node["changes"]) {
        if (change["index"] == 0x2103) {
            EXPECT_EQ(change["to"], "Hall 3, line 2");
        }
    }

    const ProgramRun twinDump = Run(server.Setting(), {"dump", "2", "--eds", eds});
    ASSERT_EQ(twinDump.exitStatus, 0) << Shown(twinDump);
    EXPECT_EQ(ValueIn(twinDump.out, "2103"), "Hall 3, line 2");
    // Each twin's serial follows its node ID, here 0x00A10001 - 1 + 2, and applying node 1's dump
    // has to leave it alone.
    EXPECT_EQ(ValueIn(twinDump.out, "1018sub4"), "0x00A10002");
}

TEST_F(WholeNode, OnTheSimulatedBusTheDumpOfANodeAppliesToItUnchanged) {
    const std::string path = (folder / "node1.dcf").string();
    const ProgramRun dumped = Run(kSimulated, {"dump", "1", "--eds", eds, "-o", path});
    ASSERT_EQ(dumped.exitStatus, 0) << Shown(dumped);
    const ProgramRun applied = Run(kSimulated, {"apply", path, "1"});
    EXPECT_EQ(applied.exitStatus, 0) << Shown(applied);
    // With a start position of 0, rfind can match only at the very beginning, so this asks that
    // the output begin with the line.
    EXPECT_EQ(applied.out.rfind("node 1: unchanged, it holds the file\n", 0), 0u) << applied.out;
    const ProgramRun changed = Run(kSimulated, {"apply", whole, "1"});
    EXPECT_EQ(changed.exitStatus, 0) << Shown(changed);
    EXPECT_NE(changed.out.find("  0x2103 sub 0 (Location): \"not yet named\" -> \"Hall 3, line 2\"  done\n"),
              std::string::npos)
        << changed.out;
}

// The scaling factor is refused: what came before it stays written and done, nothing after it is
// sent, and the report says the node holds part of the file.
TEST_F(WholeNode, AWriteRefusedPartWayLeavesWhatCameBeforeDoneAndSendsNothingAfter) {
    GatewayServer server(IoModuleTwins(1));
    // Returning true takes the frame away from the simulated device and sends back what is in
    // `replies`; false lets the device answer. The abort of a request to 0x601 goes out as 0x581,
    // with the code's bytes low first: 30 00 09 06.
    server.SetFault([](const CanFrame& sent, std::vector<CanFrame>& replies) {
        if (!IsDownloadTo(sent, 1, 0x2102, 0)) return false;
        replies.push_back(Abort(sent, 0x06090030));
        return true;
    });
    const ProgramRun run = Run(server.Setting(), {"--json", "apply", whole, "1"});
    EXPECT_EQ(run.exitStatus, 1) << Shown(run);
    const nlohmann::json node = Json(run)["nodes"][0];
    EXPECT_EQ(node["step"], "write");
    EXPECT_EQ(node["partial"], true);
    EXPECT_NE(node["error"].get<std::string>().find("0x2102 sub-index 0 (Scaling factor) could not be written"),
              std::string::npos)
        << node["error"];
    for (const auto& change : node["changes"]) {
        const int index = change["index"];
        // PDO records are written after the other objects, so a lower index alone does not mean
        // done: 0x1800 is below 0x2102 but expected undone, as is 0x2102 itself.
        const bool before = IsObject(index) && index < 0x2102;
        EXPECT_EQ(change["done"], before) << change.dump();
    }
    const std::vector<CanFrame> sent = server.Sent();
    bool refused = false;
    for (const CanFrame& frame : sent) {
        if (IsDownloadTo(frame, 1, 0x2102, 0)) {
            refused = true;
        } else if (refused) {
            EXPECT_FALSE(IsDownload(frame)) << std::hex << IndexOf(frame);
        }
    }
    // Without this, a run that never tried the scaling factor would pass the loop with nothing
    // checked.
    EXPECT_TRUE(refused);
}

// Node 1 answers the start of the location's segmented download, then no segment: its fate is
// unknown, nothing after it is sent to node 1, and node 2 is still worked.
TEST_F(WholeNode, ANodeSilentPartWayThroughASegmentedWriteLeavesThatValueUnknownAndTheNextNodeIsWorked) {
    GatewayServer server(IoModuleTwins(2));
    // By-value captures are const in the lambda, so the flag is held through a pointer, which
    // copies of the callback also share.
    auto begun = std::make_shared<bool>(false);
    server.SetFault([begun](const CanFrame& sent, std::vector<CanFrame>& replies) {
        if (IsDownloadTo(sent, 1, 0x2103, 0)) *begun = true;
        const bool segment = ToNode(sent, 1) && (sent.data[0] >> 5) == 0;
        (void)replies;
        return *begun && segment;  // dropped: the device says nothing
    });
    const ProgramRun run = Run(server.Setting(), {"--timeout", "150", "--json", "apply", whole, "1,2"});
    EXPECT_EQ(run.exitStatus, 1) << Shown(run);
    const nlohmann::json report = Json(run);
    const nlohmann::json& node = report["nodes"][0];
    EXPECT_EQ(node["result"], "failed");
    EXPECT_EQ(node["step"], "write");
    EXPECT_EQ(node["partial"], true);
    for (const auto& change : node["changes"]) {
        const int index = change["index"];
        if (index == 0x2103) {
            // The node accepted the start but confirmed no data, so neither true nor false could
            // be claimed. Of the other objects, 0x2102 would count as done here and 0x1800 would
            // not.
            EXPECT_TRUE(change["done"].is_null()) << change.dump();
        } else {
            EXPECT_EQ(change["done"], IsObject(index) && index < 0x2103) << change.dump();
        }
    }
    // The exit status of 1 above is node 1's doing; node 2 is written in the same run.
    EXPECT_EQ(report["nodes"][1]["result"], "changed");
}

}  // namespace
