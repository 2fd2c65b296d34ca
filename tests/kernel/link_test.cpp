// The interface under the master: taken down, deleted, never there, of a name that cannot be one;
// an slcan interface that reports its bit rate, and one whose line nobody reads.
#include <poll.h>

#include <cerrno>

#include "KernelFixture.h"
#include "can/BitRate.h"

using namespace std::chrono_literals;
using halbrik::can::CanFrame;

namespace {

using Strings = std::vector<std::string>;

class KernelLink : public KernelFixture {
protected:
    // Whatever a test did to it, the next one finds the interface as the boot left it.
    ~KernelLink() override { EnsureVcan(Interface()); }
};

TEST_F(KernelLink, DownBetweenCallsFailsAtOnceUntilShutdownAndInitOnceUp) {
    StartWithNode(1);
    ASSERT_TRUE(SetLinkUp(Interface(), false));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Detail(0x301), "status 29");
    EXPECT_LT(Since(start), kAtOnce);
    EXPECT_EQ(SetPDOTxType(0, 0x181, 1, 1), HALBRIK_BUS_UNAVAILABLE);
    ASSERT_TRUE(SetLinkUp(Interface(), true));
    EXPECT_EQ(RxList(1), Strings{"status 29"});  // lost stays lost
    EXPECT_EQ(ShutdownMaster(0), HALBRIK_OK);
    ASSERT_TRUE(SetLinkUp(Interface(), false));
    EXPECT_EQ(InitMaster(0, 0, 3, 1), HALBRIK_BUS_UNAVAILABLE);
    ASSERT_TRUE(SetLinkUp(Interface(), true));
    StartWithNode(1);
    EXPECT_EQ(Detail(0x301), "type 255 timer 0 entries 64110110 64110210 64110310 64110410");
}

// AddNode of node 1 is 19 transfers; the interface goes down as the node gets the fifth request.
TEST_F(KernelLink, DownDuringAnOperationOfManyTransfersFailsItAtOnce) {
    ASSERT_EQ(InitMaster(0, 0, 3, 1), HALBRIK_OK);
    int requests = 0;
    devices.SetHook([&](const CanFrame&, RawCanSocket&, std::vector<CanFrame>& answers) {
        if (++requests != 5) return;
        SetLinkUp(Interface(), false);
        answers.clear();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(AddNode(0, 1, 1, 1, kLongTimeoutMs, 1), HALBRIK_BUS_UNAVAILABLE);
    EXPECT_LT(Since(start), kAtOnce);
    EXPECT_EQ(requests, 5);
    devices.SetHook({});
    ASSERT_TRUE(SetLinkUp(Interface(), true));
    EXPECT_EQ(ShutdownMaster(0), HALBRIK_OK);
    StartWithNode(1);
    EXPECT_EQ(RxList(1), (Strings{"201", "301", "401", "501"}));
}

TEST_F(KernelLink, DeletedMidSessionFailsEveryCall) {
    StartWithNode(1);
    Ip("link del dev " + Interface());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Detail(0x301), "status 29");
    EXPECT_LT(Since(start), kAtOnce);
    EXPECT_EQ(InstallPDO(0, 1, 0x2A1, 0, 5, 1), HALBRIK_BUS_UNAVAILABLE);
    EXPECT_EQ(ShutdownMaster(0), HALBRIK_OK);
    EXPECT_EQ(InitMaster(0, 0, 3, 1), HALBRIK_BUS_UNAVAILABLE);
}

TEST_F(KernelLink, SettingsThatOpenNoBusLeaveTheSlotStopped) {
    const struct {
        const char* setting;
        uint16_t status;
    } cases[] = {
        {"socketcan:nosuch0", HALBRIK_BUS_UNAVAILABLE},
        {"socketcan:lo", HALBRIK_BUS_UNAVAILABLE},  // there, but no CAN interface
        {"socketcan:", HALBRIK_BAD_BUS_SETTING},
        {"socketcan:sixteen_chars_01", HALBRIK_BAD_BUS_SETTING},  // longer than the kernel takes
    };
    for (const auto& c : cases) {
        setenv("HALBRIK_SLOT0", c.setting, 1);
        EXPECT_EQ(InitMaster(0, 0, 3, 1), c.status) << c.setting;
        EXPECT_EQ(ShutdownMaster(0), HALBRIK_NOT_RUNNING) << c.setting;
    }
    // vcan reports no bit rate and takes any.
    setenv("HALBRIK_SLOT0", ("socketcan:" + Interface()).c_str(), 1);
    for (uint8_t code = 0; code < halbrik::can::kBitRates.size(); ++code) {
        EXPECT_EQ(InitMaster(0, 0, code, 1), HALBRIK_OK) << int{code};
        EXPECT_EQ(ShutdownMaster(0), HALBRIK_OK);
    }
}

TEST_F(KernelLink, SlcanTakesOnlyTheRateItReports) {
    SlcanPty line;
    setenv("HALBRIK_SLOT0", ("socketcan:" + line.Interface()).c_str(), 1);
    const size_t rates = halbrik::can::kBitRates.size();
    for (uint8_t code = 0; code < rates; ++code) {
        Ip("link set " + line.Interface() + " type can bitrate " + std::to_string(halbrik::can::kBitRates[code]));
        ASSERT_TRUE(SetLinkUp(line.Interface(), true));
        EXPECT_EQ(InitMaster(0, 0, code, 1), HALBRIK_OK) << int{code};
        EXPECT_EQ(ShutdownMaster(0), HALBRIK_OK);
        const auto other = static_cast<uint8_t>((code + 1) % rates);
        EXPECT_EQ(InitMaster(0, 0, other, 1), HALBRIK_BAD_BIT_RATE) << int{code} << " asked at " << int{other};
        EXPECT_EQ(ShutdownMaster(0), HALBRIK_NOT_RUNNING);
        ASSERT_TRUE(SetLinkUp(line.Interface(), false));
    }
}

// The driver stops taking frames when the line's buffer is full, and then the interface's queue
// refuses them with ENOBUFS.
TEST_F(KernelLink, AFullQueueIsNoAnswerWithinTheTimeOut) {
    SlcanPty line;
    Ip("link set " + line.Interface() + " type can bitrate 125000");
    ASSERT_TRUE(SetLinkUp(line.Interface(), true));
    setenv("HALBRIK_SLOT0", ("socketcan:" + line.Interface()).c_str(), 1);
    ASSERT_EQ(InitMaster(0, 0, 3, 1), HALBRIK_OK);
    line.StopReading();

    RawCanSocket filler(line.Interface());
    int error = 0, sent = 0;
    for (; sent < 200000 && error != ENOBUFS; ++sent) {
        error = filler.Send(Frame(0x700, {0, 1, 2, 3, 4, 5, 6, 7}));
        if (error == EAGAIN) {  // the socket's own send buffer: let the driver take some
            pollfd writable{filler.Fd(), POLLOUT, 0};
            poll(&writable, 1, 100);
        }
    }
    ASSERT_EQ(error, ENOBUFS) << "after " << sent << " frames";

    constexpr uint16_t timeoutMs = 300;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(AddNode(0, 1, 1, 1, timeoutMs, 1), HALBRIK_NO_ANSWER);
    EXPECT_LT(Since(start), std::chrono::milliseconds(timeoutMs) + 2s);
    EXPECT_EQ(ShutdownMaster(0), HALBRIK_OK);
}

}  // namespace
