// The traffic log: candump's format, appended, shared by the slots, silent when it cannot open,
// and read by can-utils' log2asc.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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
    size_t Waiting() override { return incoming.size(); }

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
    // A log on `path` is left out: the bus is the bare transport, and it goes on.
    static void ExpectNoLogOn(const fs::path& path) {
        auto inner = std::make_unique<ScriptedTransport>();
        const halbrik::can::ICanTransport* bare = inner.get();
        auto transport = halbrik::bus::WithTrafficLog(std::move(inner), path.string(), "can0");
        EXPECT_EQ(transport.get(), bare) << path;
        EXPECT_EQ(transport->Send(CanFrame{0x601, 0, {}}, 1s), BusResult::Ok) << path;
    }

    fs::path dir_;
};

TEST_F(TrafficLogTest, AppendsTheMastersExchangeInCandumpFormat) {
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
    // Of what the bus passes on, only the addressed node's answers belong to the exchange.
    script.incoming = {CanFrame{0x181, 2, {1, 2}},
                       CanFrame{0x701, 1, {0x05}},
                       CanFrame{0x582, 8, {0x43, 0x00, 0x14, 0x01, 0, 0, 0, 0}},
                       CanFrame{0x581, 8, {0x43, 0x00, 0x14, 0x01, 0xab, 0x02, 0x00, 0x80}},
                       CanFrame{0x00A, 0, {}},
                       CanFrame{0x5FF, 1, {0}}};
    CanFrame frame;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(transport.Receive(frame, 1s), BusResult::Ok);
    EXPECT_EQ(transport.Receive(frame, 1s), BusResult::TimedOut);
    // A request to another node adds that node's answers: the master may talk to both at once.
    script.sendResult = BusResult::Ok;
    EXPECT_EQ(transport.Send(CanFrame{0x602, 8, {0x40, 0x00, 0x18, 0x01, 0, 0, 0, 0}}, 1s), BusResult::Ok);
    script.incoming = {CanFrame{0x581, 1, {1}}, CanFrame{0x582, 1, {2}}};
    for (int i = 0; i < 2; ++i) EXPECT_EQ(transport.Receive(frame, 1s), BusResult::Ok);

    EXPECT_EQ(Read(path),
              "(1600000000.000000) can0 123#\n"
              "(1700000000.000123) can1 601#4000140100000000\n"
              "(1700000000.000124) can1 581#43001401AB020080\n"
              "(1700000000.000125) can1 602#4000180100000000\n"
              "(1700000000.000126) can1 581#01\n"
              "(1700000000.000127) can1 582#02\n");
}

TEST_F(TrafficLogTest, NothingReceivedIsLoggedBeforeTheFirstRequest) {
    const fs::path path = dir_ / "bus.log";
    auto inner = std::make_unique<ScriptedTransport>();
    inner->incoming = {CanFrame{0x581, 1, {1}}, CanFrame{0x080, 0, {}}};
    auto transport = halbrik::bus::WithTrafficLog(std::move(inner), path.string(), "can0");
    CanFrame frame;
    for (int i = 0; i < 2; ++i) EXPECT_EQ(transport->Receive(frame, 1s), BusResult::Ok);
    EXPECT_EQ(Read(path), "");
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
    ExpectNoLogOn(dir_ / "no/such/folder.log");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(fs::exists(dir_ / "no"));
}

#if defined(_WIN32)
// A folder or a device in the log's place logs nothing; the bus goes on.
TEST_F(TrafficLogTest, OnlyARegularFileOrANewOneIsWritten) {
    fs::create_directory(dir_ / "folder");
    for (const fs::path& refused : {dir_ / "folder", fs::path("NUL"), fs::path("CONOUT$")}) ExpectNoLogOn(refused);
    halbrik::can::TrafficLog log((dir_ / "new.log").string());
    EXPECT_TRUE(log.IsOpen());
}
#else  // FIFOs, links, modes and can-utils are Linux's
// A path that is not a regular file, or a link planted in its place, logs nothing; the bus goes on.
TEST_F(TrafficLogTest, OnlyARegularFileOrANewOneIsWritten) {
    const fs::path target = dir_ / "elsewhere.log";
    std::ofstream(target) << "";
    fs::create_directory(dir_ / "folder");
    fs::create_symlink(target, dir_ / "link.log");
    fs::create_symlink(dir_ / "none.log", dir_ / "dangling.log");
    ASSERT_EQ(mkfifo((dir_ / "fifo.log").c_str(), 0600), 0);
    for (const fs::path& refused : {dir_ / "folder", dir_ / "link.log", dir_ / "dangling.log", dir_ / "fifo.log",
                                    fs::path("/dev/null")})
        ExpectNoLogOn(refused);
    EXPECT_EQ(Read(target), "");
    EXPECT_FALSE(fs::exists(dir_ / "none.log"));

    // A new log is created readable by the owner's group, no further.
    const mode_t mask = umask(022);
    {
        halbrik::can::TrafficLog log((dir_ / "new.log").string());
        EXPECT_TRUE(log.IsOpen());
    }
    umask(mask);
    EXPECT_EQ(fs::status(dir_ / "new.log").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A FIFO with no reader must not hang the opening, nor one whose reader goes away kill the
// program with SIGPIPE. Each runs in a child, which a hang or the signal would end otherwise.
TEST_F(TrafficLogTest, AFifoNeitherHangsNorKillsTheHost) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path fifo = dir_ / "fifo.log";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EXIT(
        {
            alarm(5);
            halbrik::can::TrafficLog log(fifo.string());
            std::exit(log.IsOpen() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            alarm(5);
            const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
            halbrik::can::TrafficLog log(fifo.string());
            close(reader);
            log.Write("can0", CanFrame{0x601, 1, {1}});
            std::exit(log.IsOpen() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(TrafficLogTest, Log2ascReadsTheLog) {
    const fs::path path = dir_ / "bus.log";
    {
        auto slot0 = halbrik::bus::WithTrafficLog(std::make_unique<ScriptedTransport>(), path.string(), "sim0");
        auto inner = std::make_unique<ScriptedTransport>();
        inner->incoming = {CanFrame{0x581, 8, {0x60, 0x00, 0x14, 0x01, 0, 0, 0, 0}}};
        auto slot1 = halbrik::bus::WithTrafficLog(std::move(inner), path.string(), "can1");
        ASSERT_EQ(slot0->Send(CanFrame{0x601, 8, {0x23, 0x00, 0x14, 0x01, 0x01, 0x02, 0, 0}}, 1s), BusResult::Ok);
        ASSERT_EQ(slot1->Send(CanFrame{0x601, 1, {0x40}}, 1s), BusResult::Ok);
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
    EXPECT_EQ(frames, (std::vector<std::string>{"1 601 Rx d 8 23 00 14 01 01 02 00 00", "2 601 Rx d 1 40",
                                                "2 581 Rx d 8 60 00 14 01 00 00 00 00", "2 602 Rx d 0"}))
        << Read(asc);
}

#endif

}  // namespace
