// apply's NMT and store options over socketcand, one server for the whole story, so each run
// finds the node as the one before left it.
#include "CliProgramFixture.h"
#include "support/GatewayServer.h"
#include "support/SdoRequests.h"

namespace {

using namespace sdo_requests;

class NmtAndStore : public CliProgramTest {
protected:
    // The example with TxPDO 1's event timer at `ms`.
    std::string WithEventTimer(int ms) {
        return WriteFile("timer" + std::to_string(ms) + ".dcf",
                         Replaced(Example(), "ParameterValue=500", "ParameterValue=" + std::to_string(ms)));
    }

    GatewayServer server;
};

TEST_F(NmtAndStore, AStartedNodeRefusesTheNextChangeUntilPreOperationalIsAskedForAndStoreReachesTheDevice) {
    const ProgramRun started = Run(server.Setting(), {"apply", "--start", ExamplePath(), "1"});
    ASSERT_EQ(started.exitStatus, 0) << Shown(started);
    // NMT is not answered: the frame may reach the gateway only after the program has ended.
    ASSERT_TRUE(server.WaitForSent([](const CanFrame& f) { return IsNmt(f, 0x01, 1); }));
    EXPECT_TRUE(IsNmt(server.Sent().back(), 0x01, 1)) << "start is sent last";
    EXPECT_EQ(server.State(1), halbrik::NmtState::Operational);

    // OPERATIONAL: the live event timer is refused with 0x08000022 and nothing changes.
    const size_t beforeRefused = server.Sent().size();
    const ProgramRun refused = Run(server.Setting(), {"--json", "apply", WithEventTimer(700), "1"});
    EXPECT_EQ(refused.exitStatus, 1) << Shown(refused);
    const nlohmann::json node = Json(refused)["nodes"][0];
    EXPECT_EQ(node["result"], "failed");
    EXPECT_EQ(node["step"], "write");
    EXPECT_EQ(node["status"], 26);
    const std::string error = node["error"];
    EXPECT_NE(error.find("0x08000022"), std::string::npos) << error;
    EXPECT_NE(error.find("--pre-operational"), std::string::npos) << error;
    EXPECT_EQ(server.Device(1).txPdos[0].eventTimer, 500);
    for (size_t i = beforeRefused; i < server.Sent().size(); ++i) EXPECT_FALSE(IsNmt(server.Sent()[i]));

    const size_t beforePreOperational = server.Sent().size();
    const ProgramRun preOperational = Run(server.Setting(), {"apply", "--pre-operational", WithEventTimer(700), "1"});
    EXPECT_EQ(preOperational.exitStatus, 0) << Shown(preOperational);
    EXPECT_NE(preOperational.out.find("  0x1800 sub 5 (Event timer): 500 -> 700  done\n"), std::string::npos) << preOperational.out;
    EXPECT_EQ(server.State(1), halbrik::NmtState::PreOperational);
    EXPECT_EQ(server.Device(1).txPdos[0].eventTimer, 700);
    // NMT "enter pre-operational" comes before the node's first write.
    const std::vector<CanFrame> sent = server.Sent();
    size_t nmt = sent.size();
    size_t write = sent.size();
    for (size_t i = sent.size(); i-- > beforePreOperational;) {
        if (IsNmt(sent[i], 0x80, 1)) nmt = i;
        if (IsDownload(sent[i])) write = i;
    }
    ASSERT_LT(nmt, sent.size());
    EXPECT_LT(nmt, write);

    // --store writes "save" once the node holds the file, also when nothing had to change.
    const size_t beforeStore = server.Sent().size();
    const ProgramRun stored = Run(server.Setting(), {"apply", "--store", WithEventTimer(700), "1"});
    EXPECT_EQ(stored.exitStatus, 0) << Shown(stored);
    EXPECT_NE(stored.out.find("node 1: unchanged, it holds the file\n"), std::string::npos) << stored.out;
    const std::vector<CanFrame> after = server.Sent();
    ASSERT_GT(after.size(), beforeStore);
    EXPECT_TRUE(IsDownloadTo(after.back(), 1, 0x1010, 1));
    EXPECT_EQ(ValueOf(after.back()), 0x65766173u);
    size_t downloads = 0;
    for (size_t i = beforeStore; i < after.size(); ++i) downloads += IsDownload(after[i]) ? 1 : 0;
    EXPECT_EQ(downloads, 1u);
    // What was stored is what a reset brings back.
    server.Command(1, 0x81);
    EXPECT_EQ(server.Device(1).txPdos[0].eventTimer, 700);
    EXPECT_EQ(server.Device(1).rxPdos[3].entriesInUse, 2);
}

}  // namespace
