// Slots on a socketcand server on loopback, whose gateway bridges to simulated devices, beside a
// slot on the simulated bus; and settings that open no bus.
#include <functional>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "HalbrikFixture.h"
#include "HalbrikRecords.h"
#include "support/SimulatedGateway.h"
#include "support/SocketcandTestServer.h"
#include "support/TestSystem.h"

namespace {

class OverSocketcand : public HalbrikFixture {
protected:
    OverSocketcand() {
        // Nothing from the user's or the system's configuration.
        for (const char* name : kConfigFolders) SetVariable(name, folder);
        std::filesystem::create_directories(folder);
        SetVariable("HALBRIK_SLOT1", "socketcand://127.0.0.1:" + std::to_string(server.Port()) + "/vcan0");
    }
    ~OverSocketcand() override {
        halbrik::ResetSimulation();
        for (const char* name : kConfigFolders) UnsetVariable(name);
        for (const char* name : {"HALBRIK_SLOT1", "HALBRIK_SLOT2", "HALBRIK_LOG"}) UnsetVariable(name);
        std::filesystem::remove_all(folder);
    }

#if defined(_WIN32)
    static constexpr const char* kConfigFolders[] = {"APPDATA", "PROGRAMDATA"};
#else
    static constexpr const char* kConfigFolders[] = {"XDG_CONFIG_HOME"};
#endif

    // A folder of each test's own: ctest runs tests side by side, and Windows cannot remove a
    // folder while another process has a file open in it.
    const std::string folder = NewTempFolder("over_socketcand").string();
    SimulatedGateway gateway;
    // Answers in the gateway's place when it returns true; set before the slot sends anything.
    std::function<bool(const halbrik::can::CanFrame&, std::vector<halbrik::can::CanFrame>&)> fault;
    SocketcandTestServer server{[this](const halbrik::can::CanFrame& sent, std::vector<halbrik::can::CanFrame>& out) {
        if (!fault || !fault(sent, out)) gateway.Handle(sent, out);
    }};
};

TEST_F(OverSocketcand, OneSlotOnSocketcandAndOneSimulatedWorkSideBySide) {
    ASSERT_EQ(InitMaster(0, 0, 3, 1), HALBRIK_OK);
    ASSERT_EQ(InitMaster(1, 0, 3, 1), HALBRIK_OK);
    ASSERT_EQ(AddNode(0, 1, 1, 1, 200, 1), HALBRIK_OK);
    ASSERT_EQ(AddNode(1, 1, 1, 1, 200, 1), HALBRIK_OK);
    EXPECT_EQ(RxList(1, 1), (std::vector<std::string>{"201", "301", "401", "501"}));
    EXPECT_EQ(Detail(0x301, 1), "type 255 timer 0 entries 64110110 64110210 64110310 64110410");

    EXPECT_EQ(SetPDOTxType(1, 0x181, 1, 1), HALBRIK_OK);
    EXPECT_EQ(RemovePDO(1, 1, 0x201, 1, 1), HALBRIK_OK);
    EXPECT_EQ(Detail(0x181, 1), "type 1 timer 0 entries 60000108 60000208");
    EXPECT_EQ(Detail(0x201, 1), "type 255 timer 0 entries 62000208");
    EXPECT_EQ(gateway.Simulated().Devices()[0]->Profile().txPdos[0].transmissionType, 1);
    // Slot 0's devices are others.
    EXPECT_EQ(Detail(0x181, 0), "type 255 timer 0 entries 60000108 60000208");
    EXPECT_EQ(AddNode(1, 9, 1, 1, 200, 1), HALBRIK_NO_ANSWER);
}

TEST_F(OverSocketcand, LostConnectionFailsEveryCallUntilShutdownAndInitConnectsAgain) {
    ASSERT_EQ(InitMaster(1, 0, 0, 1), HALBRIK_OK);
    ASSERT_EQ(AddNode(1, 1, 1, 15, 200, 1), HALBRIK_OK);
    server.DropConnection();
    EXPECT_EQ(Detail(0x201, 1), "status 29");
    EXPECT_EQ(RxList(1, 1), std::vector<std::string>{"status 29"});
    EXPECT_EQ(SetPDOTxType(1, 0x181, 1, 1), HALBRIK_BUS_UNAVAILABLE);
    EXPECT_EQ(ShutdownMaster(1), HALBRIK_OK);
    ASSERT_EQ(InitMaster(1, 0, 0, 1), HALBRIK_OK);
    ASSERT_EQ(AddNode(1, 1, 1, 15, 200, 1), HALBRIK_OK);
    EXPECT_EQ(Detail(0x201, 1), "type 255 timer 0 entries 62000108 62000208");
    EXPECT_EQ(server.Connections(), 2);
}

// A broken answer part-way makes the master write back; the gateway goes away on the first
// write-back. The lost bus is what the status tells, as for every call after it.
TEST_F(OverSocketcand, ABusLostDuringTheWriteBackGivesBusUnavailable) {
    ASSERT_EQ(InitMaster(1, 0, 0, 1), HALBRIK_OK);
    ASSERT_EQ(AddNode(1, 1, 1, 15, 200, 1), HALBRIK_OK);
    int downloads = 0;
    fault = [&](const halbrik::can::CanFrame& sent, std::vector<halbrik::can::CanFrame>& out) {
        if (sent.id != 0x601 || (sent.data[0] >> 5) != 1) return false;
        ++downloads;
        if (downloads == 2) {
            halbrik::can::CanFrame broken = sent;
            broken.id = 0x581;
            broken.len = 7;
            out.push_back(broken);
            return true;
        }
        if (downloads == 3) {
            server.DropConnection();
            return true;
        }
        return false;
    };
    EXPECT_EQ(SetPDOUseEntry(1, 0x301, 3, 1), HALBRIK_BUS_UNAVAILABLE);
    EXPECT_EQ(downloads, 3);
    EXPECT_EQ(RxList(1, 1), std::vector<std::string>{"status 29"});
    EXPECT_EQ(ShutdownMaster(1), HALBRIK_OK);
}

TEST_F(OverSocketcand, SettingsThatOpenNoBusLeaveTheSlotStopped) {
    const struct {
        const char* setting;
        uint16_t status;
    } cases[] = {
        {"socketcand://", HALBRIK_BAD_BUS_SETTING},
        {"can0", HALBRIK_BAD_BUS_SETTING},
        {"socketcand://127.0.0.1:1/can0", HALBRIK_BUS_UNAVAILABLE},
        {"socketcan:nosuchcan0", HALBRIK_BUS_UNAVAILABLE},
    };
    for (const auto& c : cases) {
        SetVariable("HALBRIK_SLOT2", c.setting);
        EXPECT_EQ(InitMaster(2, 0, 3, 1), c.status) << c.setting;
        EXPECT_EQ(ShutdownMaster(2), HALBRIK_NOT_RUNNING) << c.setting;
    }
    // A bad argument is told before the setting is read.
    EXPECT_EQ(InitMaster(2, 1, 3, 1), HALBRIK_BAD_ARGUMENT);
}

TEST_F(OverSocketcand, TrafficLogHoldsEveryFrameOfEverySlot) {
    const std::string log = folder + "/traffic.log";
    SetVariable("HALBRIK_LOG", log);
    ASSERT_EQ(InitMaster(0, 0, 0, 1), HALBRIK_OK);
    ASSERT_EQ(InitMaster(1, 0, 0, 1), HALBRIK_OK);
    ASSERT_EQ(AddNode(0, 2, 1, 15, 200, 1), HALBRIK_OK);
    ASSERT_EQ(AddNode(1, 2, 1, 15, 200, 1), HALBRIK_OK);
    std::ifstream in(log);
    int sim0 = 0, vcan0 = 0;
    for (std::string line; std::getline(in, line);) {
        sim0 += line.find(") sim0 ") != std::string::npos;
        vcan0 += line.find(") vcan0 ") != std::string::npos;
    }
    EXPECT_EQ(sim0, 10);
    EXPECT_EQ(vcan0, 10);
}

// An NMT command reaches the gateway's devices like any frame the master sends, ahead of the SDO
// requests after it, and the traffic log holds it among the master's own frames.
TEST_F(OverSocketcand, NmtReachesTheGatewaysDevicesAndTheLog) {
    const std::string log = folder + "/nmt.log";
    SetVariable("HALBRIK_LOG", log);
    ASSERT_EQ(InitMaster(1, 0, 0, 1), HALBRIK_OK);
    ASSERT_EQ(AddNode(1, 1, 1, 15, 200, 1), HALBRIK_OK);
    ASSERT_EQ(HalbrikNmt(1, 1, HALBRIK_NMT_START, 1), HALBRIK_OK);
    EXPECT_EQ(SetPDOTxType(1, 0x181, 1, 1), HALBRIK_WRONG_DEVICE_STATE);
    ASSERT_EQ(HalbrikNmt(1, 0, HALBRIK_NMT_ENTER_PRE_OPERATIONAL, 1), HALBRIK_OK);
    EXPECT_EQ(SetPDOTxType(1, 0x181, 1, 1), HALBRIK_OK);
    ASSERT_EQ(ShutdownMaster(1), HALBRIK_OK);

    std::ifstream in(log);
    std::vector<std::string> nmt;
    for (std::string line; std::getline(in, line);)
        if (line.find(") vcan0 000#") != std::string::npos) nmt.push_back(line.substr(line.find(") ") + 2));
    EXPECT_EQ(nmt, (std::vector<std::string>{"vcan0 000#0101", "vcan0 000#8000"}));
}

TEST_F(OverSocketcand, CallsForDifferentNodesRunAtOnceOnTheServersAnswerDelay) {
    // Each answer leaves the gateway 5 ms after its request, on the real clock; node 9 is absent.
    server.SetAnswerDelay(std::chrono::milliseconds(5));
    ASSERT_EQ(InitMaster(1, 0, 3, 1), HALBRIK_OK);
    ASSERT_EQ(HalbrikSetSdoTimeout(1, 100, 1), HALBRIK_OK);
    const std::vector<uint8_t> nodes{1, 2, 3, 9};
    std::vector<std::vector<uint16_t>> statuses(nodes.size());
    std::vector<std::vector<uint32_t>> values(nodes.size());
    std::vector<std::thread> threads;
    for (size_t n = 0; n < nodes.size(); ++n) {
        threads.emplace_back([&, n] {
            for (int i = 0; i < (nodes[n] == 9 ? 3 : 10); ++i) {
                uint32_t value = 0;
                uint32_t abortCode = 0;
                statuses[n].push_back(HalbrikReadObject(1, nodes[n], 0x1018, 4, &value, &abortCode, 1));
                values[n].push_back(value);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (size_t n = 0; n < nodes.size(); ++n) {
        for (size_t i = 0; i < statuses[n].size(); ++i) {
            if (nodes[n] == 9) {
                EXPECT_EQ(statuses[n][i], HALBRIK_NO_ANSWER);
                continue;
            }
            EXPECT_EQ(statuses[n][i], HALBRIK_OK) << int{nodes[n]};
            EXPECT_EQ(values[n][i], 0x00A10000u + nodes[n]) << int{nodes[n]};
        }
    }

    std::vector<HalbrikObjectRead> scan;
    for (uint8_t node = 1; node <= 127; ++node) scan.push_back({node, 0, 0x1000, 0, 0, 0, 0});
    ASSERT_EQ(HalbrikReadObjects(1, scan.data(), static_cast<uint16_t>(scan.size()), 1), HALBRIK_OK);
    for (const HalbrikObjectRead& r : scan) EXPECT_EQ(r.status, r.node <= 3 ? HALBRIK_OK : HALBRIK_NO_ANSWER) << int{r.node};
}

TEST_F(OverSocketcand, ALostConnectionEndsEveryCallUnderWayWithBusUnavailable) {
    ASSERT_EQ(InitMaster(1, 0, 3, 1), HALBRIK_OK);
    ASSERT_EQ(HalbrikSetSdoTimeout(1, 100, 1), HALBRIK_OK);
    std::vector<uint16_t> last(4, HALBRIK_OK);
    std::vector<std::thread> threads;
    for (uint8_t node = 1; node <= 4; ++node) {
        threads.emplace_back([&, node] {
            // Node 4 is absent: its calls wait out their time-outs when the connection goes.
            for (int i = 0; i < 1000 && last[node - 1] != HALBRIK_BUS_UNAVAILABLE; ++i) {
                uint32_t value = 0;
                uint32_t abortCode = 0;
                last[node - 1] = HalbrikReadObject(1, node, 0x1018, 4, &value, &abortCode, 1);
            }
        });
    }
    server.DropConnection();
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(last, std::vector<uint16_t>(4, HALBRIK_BUS_UNAVAILABLE));
    HalbrikObjectRead read{1, 0, 0x1000, 0, 0, 0, 0};
    EXPECT_EQ(HalbrikReadObjects(1, &read, 1, 1), HALBRIK_BUS_UNAVAILABLE);
    EXPECT_EQ(read.status, HALBRIK_BUS_UNAVAILABLE);
    EXPECT_EQ(ShutdownMaster(1), HALBRIK_OK);
}

}  // namespace
