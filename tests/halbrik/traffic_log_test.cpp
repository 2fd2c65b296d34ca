// The traffic log: candump's format, appended, shared by the slots, silent when it cannot open,
// and read by can-utils' log2asc.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bus/RealBus.h"
#include "can/LoggingTransport.h"
#include "can/TrafficLog.h"
#include "support/TestSystem.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using halbrik::can::BusResult;
using halbrik::can::BusTime;
using halbrik::can::CanFrame;

namespace {

// A transport that answers what it is told to.
class ScriptedTransport final : public halbrik::can::ICanTransport {
public:
    BusTime Now() override { return BusTime{0}; }
    BusResult Send(const CanFrame&, BusTime) override { return sendResult; }
    BusResult Receive(CanFrame& frame, BusTime) override {
        if (incoming.empty()) return BusResult::TimedOut;
        frame = incoming.front();
        incoming.pop_front();
        return BusResult::Ok;
    }

    BusResult sendResult = BusResult::Ok;
    std::deque<CanFrame> incoming;
};

class TrafficLogTest : public ::testing::Test {
protected:
    TrafficLogTest() : dir_(NewTempFolder("halbrik-log")) {}
    ~TrafficLogTest() override { fs::remove_all(dir_); }

    std::string Read(const fs::path& path) {
        // Binary: a text-mode read on Windows would hide a \r before each \n.
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir_;
};

TEST_F(TrafficLogTest, AppendsEveryFrameSentAndReceivedInCandumpFormat) {
    const fs::path path = dir_ / "bus.log";
    std::ofstream(path, std::ios::binary) << "(1600000000.000000) can0 123#\n";
    int64_t now = 1'700'000'000'000'123;
    auto log = std::make_shared<halbrik::can::TrafficLog>(path.string(), [&] { return now++; });
    auto inner = std::make_unique<ScriptedTransport>();
    ScriptedTransport& script = *inner;
    halbrik::can::LoggingTransport transport(std::move(inner), log, "can1");

    EXPECT_EQ(transport.Send(CanFrame{0x601, 8, {0x40, 0x00, 0x14, 0x01, 0, 0, 0, 0}}, 1s), BusResult::Ok);
    script.sendResult = BusResult::TimedOut;  // a frame that did not go out is not logged
    EXPECT_EQ(transport.Send(CanFrame{0x602, 1, {0xFF}}, 1s), BusResult::TimedOut);
    script.incoming = {CanFrame{0x581, 8, {0x43, 0x00, 0x14, 0x01, 0xab, 0x02, 0x00, 0x80}}, CanFrame{0x00A, 0, {}}};
    CanFrame frame;
    EXPECT_EQ(transport.Receive(frame, 1s), BusResult::Ok);
    EXPECT_EQ(transport.Receive(frame, 1s), BusResult::Ok);
    EXPECT_EQ(transport.Receive(frame, 1s), BusResult::TimedOut);

    EXPECT_EQ(Read(path),
              "(1600000000.000000) can0 123#\n"
              "(1700000000.000123) can1 601#4000140100000000\n"
              "(1700000000.000124) can1 581#43001401AB020080\n"
              "(1700000000.000125) can1 00A#\n");
}

TEST_F(TrafficLogTest, SlotsShareOneFile) {
    const std::string path = (dir_ / "all.log").string();
    auto slot0 = halbrik::bus::WithTrafficLog(std::make_unique<ScriptedTransport>(), path, "sim0");
    auto slot1 = halbrik::bus::WithTrafficLog(std::make_unique<ScriptedTransport>(), path, "vcan1");
    EXPECT_EQ(halbrik::can::TrafficLog::ForPath(path), halbrik::can::TrafficLog::ForPath(path));
    ASSERT_EQ(slot0->Send(CanFrame{0x601, 1, {1}}, 1s), BusResult::Ok);
    ASSERT_EQ(slot1->Send(CanFrame{0x602, 1, {2}}, 1s), BusResult::Ok);
    ASSERT_EQ(slot0->Send(CanFrame{0x603, 1, {3}}, 1s), BusResult::Ok);

    std::istringstream lines(Read(path));
    std::vector<std::string> tails;
    for (std::string line; std::getline(lines, line);) tails.push_back(line.substr(line.find(')') + 2));
    EXPECT_EQ(tails, (std::vector<std::string>{"sim0 601#01", "vcan1 602#02", "sim0 603#03"}));
}

TEST_F(TrafficLogTest, APathThatCannotOpenLeavesTheBusWorkingAndSilent) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto inner = std::make_unique<ScriptedTransport>();
    const halbrik::can::ICanTransport* bare = inner.get();
    auto transport = halbrik::bus::WithTrafficLog(std::move(inner), (dir_ / "no/such/folder.log").string(), "can0");
    EXPECT_EQ(transport.get(), bare);
    EXPECT_EQ(transport->Send(CanFrame{0x601, 0, {}}, 1s), BusResult::Ok);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(fs::exists(dir_ / "no"));
}

#if !defined(_WIN32)  // can-utils is Linux's
TEST_F(TrafficLogTest, Log2ascReadsTheLog) {
    const fs::path path = dir_ / "bus.log";
    {
        auto slot0 = halbrik::bus::WithTrafficLog(std::make_unique<ScriptedTransport>(), path.string(), "sim0");
        auto inner = std::make_unique<ScriptedTransport>();
        inner->incoming = {CanFrame{0x581, 8, {0x60, 0x00, 0x14, 0x01, 0, 0, 0, 0}}};
        auto slot1 = halbrik::bus::WithTrafficLog(std::move(inner), path.string(), "can1");
        ASSERT_EQ(slot0->Send(CanFrame{0x601, 8, {0x23, 0x00, 0x14, 0x01, 0x01, 0x02, 0, 0}}, 1s), BusResult::Ok);
        CanFrame frame;
        ASSERT_EQ(slot1->Receive(frame, 1s), BusResult::Ok);
        ASSERT_EQ(slot1->Send(CanFrame{0x602, 0, {}}, 1s), BusResult::Ok);
    }
    const fs::path asc = dir_ / "bus.asc";
    const std::string command = std::string(LOG2ASC) + " -I " + path.string() + " -O " + asc.string() + " sim0 can1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    // One data line a frame, each on the channel of its interface: sim0 is 1, can1 is 2.
    std::istringstream lines(Read(asc));
    std::vector<std::string> frames;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string time, channel, id;
        if (words >> time >> channel >> id && (id == "601" || id == "581" || id == "602")) {
            std::string frame = channel + " " + id;
            for (std::string word; words >> word;) frame += " " + word;
            frames.push_back(frame);
        }
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"1 601 Rx d 8 23 00 14 01 01 02 00 00",
                                                "2 581 Rx d 8 60 00 14 01 00 00 00 00", "2 602 Rx d 0"}))
        << Read(asc);
}

#endif

}  // namespace
