// What the kernel's CAN layer brings the master that a socketpair cannot: its receive filter, and
// error frames from the controller (here written to vcan by another socket, as a driver would
// queue them).
#include <linux/can/error.h>

#include "KernelFixture.h"
#include "can/SocketCanOpener.h"

using namespace std::chrono_literals;
using halbrik::can::BusResult;
using halbrik::can::CanFrame;

namespace {

// The socket takes standard data frames on 0x580 to 0x5FF, nothing else.
TEST(ReceiveFilter, OnlySdoResponsesComeThrough) {
    EnsureVcan("vcan0");
    auto opened = halbrik::can::OpenSocketCan("vcan0", 3);
    ASSERT_EQ(opened.status, HALBRIK_OK);
    RawCanSocket peer("vcan0", true);
    const canid_t passedOver[] = {0x000, 0x080, 0x181, 0x57F, 0x600, 0x605, 0x67F, 0x700, 0x7FF,
                                  0x585 | CAN_EFF_FLAG, 0x1585 | CAN_EFF_FLAG, 0x585 | CAN_RTR_FLAG};
    for (canid_t id : passedOver) ASSERT_EQ(peer.Send(Frame(id, {0x43, 0x00, 0x18, 0x01, 0x85, 0x01})), 0) << id;
    canfd_frame fd{};
    fd.can_id = 0x585;
    fd.len = 8;
    fd.data[0] = 0x43;
    ASSERT_EQ(peer.Send(fd), 0);
    for (canid_t id : {0x580u, 0x5FFu, 0x585u}) ASSERT_EQ(peer.Send(Frame(id, {0x60})), 0);

    auto& transport = *opened.transport;
    CanFrame frame;
    for (uint32_t id : {0x580u, 0x5FFu, 0x585u}) {
        ASSERT_EQ(transport.Receive(frame, transport.Now() + 5s), BusResult::Ok);
        EXPECT_EQ(frame.id, id);
        EXPECT_EQ(frame, (CanFrame{id, 1, {0x60}}));
    }
    EXPECT_EQ(transport.Receive(frame, transport.Now()), BusResult::TimedOut);
}

class KernelFrames : public KernelFixture {
protected:
    RawCanSocket controller_{Interface()};  // stands in for the controller's driver
};

// Before the answer, frames that look like it but are not: 29-bit, remote, CAN FD, another node's,
// outside the responses; the answer's own bytes changed in each.
TEST_F(KernelFrames, LookalikesAroundTheAnswerAreNotTakenForIt) {
    StartWithNode(1);
    RawCanSocket lookalikes(Interface(), true);
    devices.SetHook([&](const CanFrame&, RawCanSocket&, std::vector<CanFrame>& answers) {
        for (const CanFrame& answer : answers) {
            can_frame copy = Frame(answer.id);
            copy.len = answer.len;
            std::copy(answer.data.begin(), answer.data.end(), copy.data);
            for (int i = 4; i < 8; ++i) copy.data[i] = 0xEE;
            for (canid_t id : {answer.id | CAN_EFF_FLAG, answer.id | CAN_RTR_FLAG, answer.id + 1, answer.id - 0x80}) {
                can_frame other = copy;
                other.can_id = id;
                lookalikes.Send(other);
            }
            canfd_frame fd{};
            fd.can_id = answer.id;
            fd.len = 8;
            std::copy(copy.data, copy.data + 8, fd.data);
            lookalikes.Send(fd);
        }
    });
    EXPECT_EQ(Detail(0x301), "type 255 timer 0 entries 64110110 64110210 64110310 64110410");
    EXPECT_EQ(SetPDOEventTimer(0, 0x181, 100, 1), HALBRIK_OK);
    EXPECT_EQ(Detail(0x181), "type 255 timer 100 entries 60000108 60000208");
    EXPECT_EQ(devices.Profile(1).txPdos[0].eventTimer, 100);
}

TEST_F(KernelFrames, BusOffBetweenCallsFailsEveryCallUntilShutdown) {
    StartWithNode(1);
    ASSERT_EQ(controller_.Send(ErrorFrame(CAN_ERR_BUSOFF)), 0);
    EXPECT_EQ(Detail(0x301), "status 29");
    EXPECT_EQ(RxList(1), (std::vector<std::string>{"status 29"}));
    EXPECT_EQ(SetPDOTxType(0, 0x181, 1, 1), HALBRIK_BUS_UNAVAILABLE);
    EXPECT_EQ(ShutdownMaster(0), HALBRIK_OK);
    StartWithNode(1);
    EXPECT_EQ(Detail(0x301), "type 255 timer 0 entries 64110110 64110210 64110310 64110410");
}

// The controller's error ends the wait for the answer at once: the node never gets the request.
TEST_F(KernelFrames, AnErrorDuringTheTransferEndsIt) {
    const struct {
        canid_t error;
        uint16_t status;
    } cases[] = {{CAN_ERR_ACK, HALBRIK_NO_ANSWER}, {CAN_ERR_BUSOFF, HALBRIK_BUS_UNAVAILABLE}};
    for (const auto& c : cases) {
        StartWithNode(1);
        devices.SetHook([&](const CanFrame& request, RawCanSocket& bus, std::vector<CanFrame>& answers) {
            if (request.data[0] == 0x80) return;  // the master's abort after the error
            bus.Send(ErrorFrame(c.error));
            answers.clear();
        });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(InfoStatus(0x301), c.status) << c.error;
        EXPECT_LT(Since(start), kAtOnce) << c.error;
        devices.SetHook({});
        // A missing acknowledge is this transfer's; bus-off is for good.
        EXPECT_EQ(InfoStatus(0x301), c.error == CAN_ERR_ACK ? HALBRIK_OK : HALBRIK_BUS_UNAVAILABLE) << c.error;
        ASSERT_EQ(ShutdownMaster(0), HALBRIK_OK);
    }
}

// A node away: its controller reports each retry of each frame as not acknowledged, and the
// reports left over wait in the socket. The calls after that get their answers.
TEST_F(KernelFrames, StaleNoAcknowledgesChangeNothing) {
    StartWithNode(1);
    devices.SetHook([](const CanFrame& request, RawCanSocket& bus, std::vector<CanFrame>&) {
        if (request.id != 0x605) return;
        for (int retry = 0; retry < 4; ++retry) bus.Send(ErrorFrame(CAN_ERR_ACK));
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(AddNode(0, 5, 1, 1, kLongTimeoutMs, 1), HALBRIK_NO_ANSWER);
    EXPECT_LT(Since(start), kAtOnce);
    // The devices' thread has seen the request and the master's abort, and reported both.
    ASSERT_TRUE(devices.AwaitRequests(19 + 2, 10s));
    for (int i = 0; i < 4; ++i) ASSERT_EQ(controller_.Send(ErrorFrame(CAN_ERR_ACK)), 0);
    for (int call = 0; call < 2; ++call)
        EXPECT_EQ(Detail(0x301), "type 255 timer 0 entries 64110110 64110210 64110310 64110410") << call;
    EXPECT_EQ(SetPDOTxType(0, 0x181, 3, 1), HALBRIK_OK);
}

// Errors the master cannot act on, between calls and during a transfer.
TEST_F(KernelFrames, OtherControllerErrorsAreIgnored) {
    const can_frame others[] = {
        ErrorFrame(CAN_ERR_CRTL, CAN_ERR_CRTL_RX_WARNING | CAN_ERR_CRTL_TX_WARNING),
        ErrorFrame(CAN_ERR_CRTL, CAN_ERR_CRTL_RX_PASSIVE | CAN_ERR_CRTL_TX_PASSIVE),
        ErrorFrame(CAN_ERR_CRTL, CAN_ERR_CRTL_RX_OVERFLOW),
        ErrorFrame(CAN_ERR_PROT),
        ErrorFrame(CAN_ERR_TRX),
        ErrorFrame(CAN_ERR_LOSTARB),
        ErrorFrame(CAN_ERR_TX_TIMEOUT),
        ErrorFrame(CAN_ERR_BUSERROR),
        ErrorFrame(CAN_ERR_RESTARTED),
    };
    StartWithNode(1);
    for (const can_frame& error : others) ASSERT_EQ(controller_.Send(error), 0);
    EXPECT_EQ(Detail(0x181), "type 255 timer 0 entries 60000108 60000208");
    devices.SetHook([&](const CanFrame&, RawCanSocket& bus, std::vector<CanFrame>&) {
        for (const can_frame& error : others) bus.Send(error);
    });
    EXPECT_EQ(SetPDOTxType(0, 0x181, 2, 1), HALBRIK_OK);
    EXPECT_EQ(Detail(0x181), "type 2 timer 0 entries 60000108 60000208");
    EXPECT_EQ(RemoveNode(0, 1, 1), HALBRIK_OK);
    EXPECT_EQ(AddNode(0, 1, 1, 1, 200, 1), HALBRIK_OK);
}

}  // namespace
