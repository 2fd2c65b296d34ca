// apply over socketcand when a node fails part-way: a refused write, a node gone silent, and the
// operator's Ctrl-C. The gateway's fault answers in the devices' place and sees every frame.
#include <atomic>
#include <memory>

#include "CliProgramFixture.h"
#include "support/GatewayServer.h"
#include "support/SdoRequests.h"
#include "support/TwinDevices.h"

namespace {

using namespace sdo_requests;

std::vector<std::pair<uint16_t, uint8_t>> DownloadsFrom(const std::vector<CanFrame>& sent, size_t first) {
    std::vector<std::pair<uint16_t, uint8_t>> downloads;
    for (size_t i = first; i < sent.size(); ++i)
        if (IsDownload(sent[i])) downloads.emplace_back(IndexOf(sent[i]), SubOf(sent[i]));
    return downloads;
}

size_t FirstDownload(const std::vector<CanFrame>& sent) {
    for (size_t i = 0; i < sent.size(); ++i)
        if (IsDownload(sent[i])) return i;
    return sent.size();
}

class ApplyFaults : public CliProgramTest {};

// TxPDO 4's mapping entry is refused part-way through its record: the earlier PDOs stay written,
// TxPDO 4 is written back, newest first, and the report says the node holds part of the file.
TEST_F(ApplyFaults, AWriteRefusedPartWayFailsTheNodeAtWriteAndWritesTheRefusedPdoBack) {
    GatewayServer server;
    server.SetFault([](const CanFrame& sent, std::vector<CanFrame>& replies) {
        if (!IsDownloadTo(sent, 1, 0x1A03, 1)) return false;
        replies.push_back(Abort(sent, 0x06040041));
        return true;
    });
    const ProgramRun run = Run(server.Setting(), {"--json", "apply", ExamplePath(), "1"});
    EXPECT_EQ(run.exitStatus, 1) << Shown(run);
    const nlohmann::json report = Json(run);
    EXPECT_EQ(report["ok"], false);
    const nlohmann::json& node = report["nodes"][0];
    EXPECT_EQ(node["result"], "failed");
    EXPECT_EQ(node["step"], "write");
    EXPECT_EQ(node["partial"], true);
    EXPECT_EQ(node["status"], 18);  // HALBRIK_NOT_MAPPABLE
    EXPECT_EQ(node["error"].get<std::string>().rfind("TxPDO 4 (0x1803, 0x1A03) could not be written: ", 0), 0u)
        << node["error"];
    EXPECT_NE(node["error"].get<std::string>().find("0x06040041"), std::string::npos) << node["error"];
    ASSERT_EQ(node["changes"].size(), 10u);
    for (const auto& change : node["changes"]) {
        const bool earlier = change["index"] == 0x1603 || change["index"] == 0x1800;
        EXPECT_EQ(change["done"], earlier) << change.dump();
    }

    const std::vector<CanFrame> sent = server.Sent();
    size_t refused = 0;
    while (refused < sent.size() && !IsDownloadTo(sent[refused], 1, 0x1A03, 1)) ++refused;
    ASSERT_LT(refused, sent.size());
    using Download = std::pair<uint16_t, uint8_t>;
    EXPECT_EQ(DownloadsFrom(sent, refused + 1), (std::vector<Download>{{0x1803, 5}, {0x1803, 2}, {0x1803, 1}}));
    const halbrik::DeviceProfile device = server.Device(1);
    EXPECT_EQ(device.rxPdos[3].entriesInUse, 2);
    EXPECT_EQ(device.txPdos[0].transmissionType, 254);
    EXPECT_EQ(device.txPdos[0].eventTimer, 500);
    EXPECT_EQ(device.txPdos[3].cobId, 0x481u);
    EXPECT_EQ(device.txPdos[3].transmissionType, 255);
    EXPECT_EQ(device.txPdos[3].eventTimer, 0);
    EXPECT_EQ(device.txPdos[3].entriesInUse, 0);

    // Run again, the node is asked only for what it still lacks, and holds none of that.
    const ProgramRun again = Run(server.Setting(), {"apply", ExamplePath(), "1"});
    EXPECT_EQ(again.exitStatus, 1);
    EXPECT_EQ(again.out, "node 1: failed at write: " + node["error"].get<std::string>() +
                             "\n"
                             "  0x1803 sub 2 (Transmission type): 255 -> 254  not done\n"
                             "  0x1803 sub 5 (Event timer): 0 -> 1000  not done\n"
                             "  0x1A03 sub 0 (Number of mapped objects): 0 -> 2  not done\n"
                             "  0x1A03 sub 1 (Mapped object 1): 0x00000000 -> 0x64010110  not done\n"
                             "  0x1A03 sub 2 (Mapped object 2): 0x00000000 -> 0x64010210  not done\n"
                             "1 node: 0 changed, 0 unchanged, 1 failed, 0 not worked\n");
}

// Node 1 answers its first write and then nothing: its SDO time-out ends the node, and node 2, a
// twin, is worked as if nothing had happened. The time-out is short, yet long enough for a loaded
// machine to answer node 2 in time.
class SilentNode : public CliProgramTest {
protected:
    SilentNode() {
        auto silent = std::make_shared<bool>(false);
        server.SetFault([silent](const CanFrame& sent, std::vector<CanFrame>&) {
            if (!ToNode(sent, 1)) return false;
            if (*silent) return true;
            *silent = IsDownload(sent);
            return false;
        });
    }

    ProgramRun Apply() { return Run(server.Setting(), {"--timeout", "150", "--json", "apply", ExamplePath(), "1,2"}); }

    GatewayServer server{IoModuleTwins(2)};
};

TEST_F(SilentNode, FailsAtWriteWithWhatItMayHoldUnknownAndTheNextNodeIsStillWorked) {
    const ProgramRun run = Apply();
    EXPECT_EQ(run.exitStatus, 1) << Shown(run);
    const nlohmann::json report = Json(run);
    ASSERT_EQ(report["nodes"].size(), 2u);
    const nlohmann::json& lost = report["nodes"][0];
    EXPECT_EQ(lost["result"], "failed");
    EXPECT_EQ(lost["step"], "write");
    EXPECT_TRUE(lost["status"] == 7 || lost["status"] == 27) << lost.dump();
    const std::string error = lost["error"];
    EXPECT_EQ(error.rfind("RxPDO 4 (0x1403, 0x1603) could not be written: ", 0), 0u) << error;
    EXPECT_TRUE(error.find("HALBRIK_NO_ANSWER (7)") != std::string::npos ||
                error.find("HALBRIK_DEVICE_LEFT_CHANGED (27)") != std::string::npos)
        << error;
    // Neither the write-back nor a read reached the node: what it holds of RxPDO 4 is unknown.
    EXPECT_EQ(lost["partial"], true);
    for (const auto& change : lost["changes"]) {
        if (change["index"] == 0x1603) {
            EXPECT_TRUE(change["done"].is_null()) << change.dump();
        } else {
            EXPECT_EQ(change["done"], false) << change.dump();
        }
    }
    const nlohmann::json& next = report["nodes"][1];
    EXPECT_EQ(next["result"], "changed");
    EXPECT_EQ(next["changes"].size(), 10u);
    for (const auto& change : next["changes"]) EXPECT_EQ(change["done"], true);
    EXPECT_EQ(server.Device(2).txPdos[3].entriesInUse, 2);
    EXPECT_EQ(server.Device(1).txPdos[0].eventTimer, 0);
}

// The operator must learn that the node stopped answering, not only that it may hold part of it.
TEST_F(SilentNode, TheReportSaysTheNodeDidNotAnswer) {
    const nlohmann::json report = Json(Apply());
    const std::string error = report["nodes"][0]["error"];
    EXPECT_NE(error.find("did not answer"), std::string::npos) << error;
}

// Ctrl-C during node 1's first write: the record under way is finished, nothing is sent after
// it, the report tells what was done and what not, and the program ends with 130.
TEST_F(ApplyFaults, AnInterruptionFinishesTheCallUnderWaySendsNothingMoreAndReportsWhatWasDone) {
    if (!Interruption::Possible()) GTEST_SKIP() << "no console of this process's own for Ctrl-C: its output is on one";
    Interruption interruption;
    GatewayServer server(IoModuleTwins(3));
    auto signalled = std::make_shared<std::atomic<int>>(0);
    server.SetFault([&interruption, signalled](const CanFrame& sent, std::vector<CanFrame>&) {
        if (*signalled == 0 && IsDownload(sent)) *signalled = interruption.Send() ? 1 : -1;
        return false;
    });
    const ProgramRun run = Run(server.Setting(), {"--json", "apply", ExamplePath(), "1-3", "--jobs", "1"}, &interruption);
    EXPECT_EQ(*signalled, 1) << "the signal was not sent";
    EXPECT_EQ(run.exitStatus, 130) << Shown(run);
    const nlohmann::json report = Json(run);
    EXPECT_EQ(report["ok"], false);
    EXPECT_EQ(report["interrupted"], true);
    ASSERT_EQ(report["nodes"].size(), 3u);
    const nlohmann::json& node = report["nodes"][0];
    EXPECT_EQ(node["result"], "failed");
    EXPECT_EQ(node["step"], "write");
    EXPECT_EQ(node["error"], "interrupted before the step \"write\"");
    EXPECT_EQ(node["partial"], true);
    ASSERT_EQ(node["changes"].size(), 10u);
    for (const auto& change : node["changes"]) EXPECT_EQ(change["done"], change["index"] == 0x1603) << change.dump();
    for (int i : {1, 2}) {
        EXPECT_EQ(report["nodes"][i]["result"], "not-worked");
        EXPECT_EQ(report["nodes"][i]["error"], "not worked: interrupted");
        EXPECT_EQ(report["nodes"][i]["changes"], nlohmann::json::array());
    }

    // After the signal only RxPDO 4's record, to its end: the COB-ID made valid again.
    const std::vector<CanFrame> sent = server.Sent();
    const size_t first = FirstDownload(sent);
    ASSERT_LT(first, sent.size());
    for (size_t i = first; i < sent.size(); ++i) {
        EXPECT_TRUE(ToNode(sent[i], 1) && (IndexOf(sent[i]) == 0x1403 || IndexOf(sent[i]) == 0x1603))
            << "frame " << i << " to " << std::hex << sent[i].id;
    }
    ASSERT_TRUE(IsDownload(sent.back()));
    EXPECT_EQ(IndexOf(sent.back()), 0x1403);
    EXPECT_EQ(SubOf(sent.back()), 1);
    EXPECT_EQ(ValueOf(sent.back()), 0x501u);
    const halbrik::DeviceProfile device = server.Device(1);
    EXPECT_EQ(device.rxPdos[3].cobId, 0x501u);
    EXPECT_EQ(device.rxPdos[3].entriesInUse, 2);
    EXPECT_EQ(device.txPdos[0].eventTimer, 0);
    EXPECT_EQ(server.Device(2).rxPdos[3].entriesInUse, 0);
}

}  // namespace
