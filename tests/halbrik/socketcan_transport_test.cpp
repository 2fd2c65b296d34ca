// The SocketCAN transport's reading and writing of `struct can_frame`, over a socketpair in place
// of a CAN_RAW socket, on a virtual clock; and opening, of which only the refusals run here.
#include <gtest/gtest.h>

#include <linux/can.h>
#include <linux/can/error.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "Halbrik.h"
#include "can/SocketCanOpener.h"
#include "can/SocketCanTransport.h"
#include "support/VirtualIoWait.h"

using namespace std::chrono_literals;
using halbrik::can::BusResult;
using halbrik::can::CanFrame;

namespace {

can_frame Raw(canid_t id, std::initializer_list<uint8_t> data = {}) {
    can_frame frame{};
    frame.can_id = id;
    frame.len = static_cast<uint8_t>(data.size());
    std::copy(data.begin(), data.end(), frame.data);
    return frame;
}

class SocketCanTransportTest : public ::testing::Test {
protected:
    SocketCanTransportTest() {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds) != 0) throw std::runtime_error("socketpair");
        peer_ = fds[1];
        transport_ = std::make_unique<halbrik::can::SocketCanTransport>(fds[0], wait_);
    }
    ~SocketCanTransportTest() override {
        if (peer_ >= 0) close(peer_);
    }

    void PeerSends(const can_frame& frame) { ASSERT_EQ(send(peer_, &frame, sizeof frame, 0), ssize_t{sizeof frame}); }
    bool PeerReads(can_frame& frame) { return recv(peer_, &frame, sizeof frame, MSG_DONTWAIT) == ssize_t{sizeof frame}; }

    std::shared_ptr<VirtualIoWait> wait_ = std::make_shared<VirtualIoWait>();
    std::unique_ptr<halbrik::can::SocketCanTransport> transport_;
    int peer_ = -1;
};

TEST_F(SocketCanTransportTest, TakesOnlyStandardDataFramesAndPassesOverTheRest) {
    PeerSends(Raw(0x581 | CAN_RTR_FLAG));
    PeerSends(Raw(0x581 | CAN_EFF_FLAG, {1, 2}));
    PeerSends(Raw(CAN_ERR_FLAG | CAN_ERR_CRTL, {0, CAN_ERR_CRTL_RX_WARNING}));
    PeerSends(Raw(0x581, {0x4B, 0x00, 0x18, 0x02, 0xFF, 0x00, 0x00, 0x00}));

    CanFrame frame;
    ASSERT_EQ(transport_->Receive(frame, wait_->Now() + 200ms), BusResult::Ok);
    EXPECT_EQ(frame, (CanFrame{0x581, 8, {0x4B, 0x00, 0x18, 0x02, 0xFF, 0x00, 0x00, 0x00}}));
}

TEST_F(SocketCanTransportTest, NothingComingTimesOutAtTheDeadline) {
    const auto deadline = wait_->Now() + 200ms;
    CanFrame frame;
    EXPECT_EQ(transport_->Receive(frame, deadline), BusResult::TimedOut);
    EXPECT_EQ(wait_->Now(), deadline);
}

TEST_F(SocketCanTransportTest, NoAcknowledgeEndsThisWaitOnly) {
    PeerSends(Raw(CAN_ERR_FLAG | CAN_ERR_ACK));
    PeerSends(Raw(0x582, {0x60}));
    const auto start = wait_->Now();
    CanFrame frame;
    EXPECT_EQ(transport_->Receive(frame, start + 200ms), BusResult::TimedOut);
    EXPECT_EQ(wait_->Now(), start);  // at once, not at the deadline
    ASSERT_EQ(transport_->Receive(frame, start + 200ms), BusResult::Ok);
    EXPECT_EQ(frame.id, 0x582u);
}

TEST_F(SocketCanTransportTest, BusOffIsDownForEveryLaterCall) {
    PeerSends(Raw(CAN_ERR_FLAG | CAN_ERR_BUSOFF));
    PeerSends(Raw(0x581, {0x60}));
    CanFrame frame;
    EXPECT_EQ(transport_->Receive(frame, wait_->Now() + 200ms), BusResult::Down);
    EXPECT_EQ(transport_->Receive(frame, wait_->Now() + 200ms), BusResult::Down);
    EXPECT_EQ(transport_->Send(CanFrame{0x601, 0, {}}, wait_->Now() + 200ms), BusResult::Down);
}

TEST_F(SocketCanTransportTest, APeerGoneIsDown) {
    close(peer_);
    peer_ = -1;
    CanFrame frame;
    EXPECT_EQ(transport_->Receive(frame, wait_->Now() + 200ms), BusResult::Down);
    EXPECT_EQ(transport_->Send(CanFrame{0x601, 0, {}}, wait_->Now() + 200ms), BusResult::Down);
}

TEST_F(SocketCanTransportTest, SendWritesOneStandardFrame) {
    ASSERT_EQ(transport_->Send(CanFrame{0x601, 8, {0x40, 0x00, 0x14, 0x01, 0, 0, 0, 0}}, wait_->Now() + 200ms),
              BusResult::Ok);
    ASSERT_EQ(transport_->Send(CanFrame{0x000, 2, {0x81, 0x05}}, wait_->Now() + 200ms), BusResult::Ok);
    can_frame out;
    ASSERT_TRUE(PeerReads(out));
    EXPECT_EQ(out.can_id, 0x601u);
    EXPECT_EQ(out.len, 8);
    EXPECT_EQ(std::memcmp(out.data, "\x40\x00\x14\x01\x00\x00\x00\x00", 8), 0);
    ASSERT_TRUE(PeerReads(out));
    EXPECT_EQ(out.can_id, 0x000u);
    EXPECT_EQ(out.len, 2);
    EXPECT_EQ(out.data[1], 0x05);
}

TEST_F(SocketCanTransportTest, SendWaitsForRoomUntilTheDeadline) {
    // Fill the queue: a send that finds no room with its deadline now gives up at once.
    int queued = 0;
    while (transport_->Send(CanFrame{0x601, 8, {}}, wait_->Now()) == BusResult::Ok) ++queued;
    ASSERT_GT(queued, 0);

    const auto deadline = wait_->Now() + 200ms;
    EXPECT_EQ(transport_->Send(CanFrame{0x602, 8, {}}, deadline), BusResult::TimedOut);
    EXPECT_EQ(wait_->Now(), deadline);

    // Room comes while the transport waits: the frame goes out behind the queued ones.
    wait_->duringWait = [&] {
        can_frame out;
        while (PeerReads(out)) {
        }
    };
    EXPECT_EQ(transport_->Send(CanFrame{0x603, 8, {}}, wait_->Now() + 200ms), BusResult::Ok);
    can_frame out;
    ASSERT_TRUE(PeerReads(out));
    EXPECT_EQ(out.can_id, 0x603u);
}

// A bus that never falls silent: frames the master passes over (remote, 29-bit, error frames the
// master cannot act on) keep coming. The deadline passes while they are read, and ends the wait,
// though a frame the master takes waits behind them.
TEST_F(SocketCanTransportTest, FramesPassedOverStillEndTheWaitAtItsDeadline) {
    const can_frame skipped[] = {Raw(0x581 | CAN_RTR_FLAG), Raw(0x581 | CAN_EFF_FLAG, {1}),
                                 Raw(CAN_ERR_FLAG | CAN_ERR_CRTL, {0, CAN_ERR_CRTL_RX_WARNING})};
    for (int i = 0; i < 60; ++i) PeerSends(skipped[i % 3]);
    PeerSends(Raw(0x581, {0x60}));
    wait_->tick = 1ms;
    const auto deadline = wait_->Now() + 20ms;
    CanFrame frame;
    EXPECT_EQ(transport_->Receive(frame, deadline), BusResult::TimedOut);
    EXPECT_LE(wait_->Now(), deadline + 2ms);
    // What was not read is still there for the next wait.
    wait_->tick = 0ms;
    ASSERT_EQ(transport_->Receive(frame, wait_->Now() + 200ms), BusResult::Ok);
    EXPECT_EQ(frame.id, 0x581u);
}

// Here the kernel has no CAN: opening stops at the socket. Where it has, these names still fail.
TEST(SocketCanOpener, RefusesWhatItCannotOpen) {
    EXPECT_EQ(halbrik::can::OpenSocketCan("nosuchcan0", 3).status, HALBRIK_BUS_UNAVAILABLE);
    EXPECT_EQ(halbrik::can::OpenSocketCan("lo", 3).status, HALBRIK_BUS_UNAVAILABLE);
    const auto opened = halbrik::can::OpenSocketCan("nosuchcan0", 8);
    EXPECT_EQ(opened.status, HALBRIK_BAD_BIT_RATE);
    EXPECT_EQ(opened.transport, nullptr);
}

}  // namespace
