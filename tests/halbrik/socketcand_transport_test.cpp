// The socketcand transport against a socketcand-protocol server of the tests' own on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

#include "Halbrik.h"
#include "can/SocketcandTransport.h"
#include "can/Sockets.h"
#include "can/SystemIoWait.h"
#include "support/SocketcandTestServer.h"
#include "support/VirtualIoWait.h"

using namespace std::chrono_literals;
using halbrik::can::BusResult;
using halbrik::can::CanFrame;
using halbrik::can::SocketcandTransport;

namespace {

// Answers a request to node n with a response from node n carrying the request's bytes, after
// a frame of another node that the master must pass over.
void Responder(const CanFrame& sent, std::vector<CanFrame>& replies) {
    replies.push_back(CanFrame{0x1FF, 1, {0xAA}});
    CanFrame response = sent;
    response.id = sent.id - 0x600 + 0x580;
    replies.push_back(response);
}

// Real time: a deadline here is only a bound on a broken test, never waited out.
constexpr auto kBound = 5s;

class SocketcandTransportTest : public ::testing::Test {
protected:
    halbrik::can::OpenedBus Open(std::shared_ptr<halbrik::can::IoWait> wait = std::make_shared<halbrik::can::SystemIoWait>()) {
        return SocketcandTransport::Open("127.0.0.1", server_.Port(), "can0", std::move(wait));
    }
    static void RoundTrip(halbrik::can::ICanTransport& transport) {
        const CanFrame request{0x603, 8, {0x40, 0x00, 0x18, 0x01, 0, 0, 0, 0}};
        ASSERT_EQ(transport.Send(request, transport.Now() + kBound), BusResult::Ok);
        CanFrame frame;
        ASSERT_EQ(transport.Receive(frame, transport.Now() + kBound), BusResult::Ok);
        EXPECT_EQ(frame, (CanFrame{0x1FF, 1, {0xAA}}));
        ASSERT_EQ(transport.Receive(frame, transport.Now() + kBound), BusResult::Ok);
        EXPECT_EQ(frame, (CanFrame{0x583, 8, {0x40, 0x00, 0x18, 0x01, 0, 0, 0, 0}}));
    }

    SocketcandTestServer server_{Responder};
};

TEST_F(SocketcandTransportTest, FramesGoThereAndBack) {
    auto opened = Open();
    ASSERT_EQ(opened.status, HALBRIK_OK);
    RoundTrip(*opened.transport);
    // A short frame and an empty one keep their lengths both ways.
    ASSERT_EQ(opened.transport->Send(CanFrame{0x601, 0, {}}, opened.transport->Now() + kBound), BusResult::Ok);
    ASSERT_EQ(opened.transport->Send(CanFrame{0x602, 3, {1, 2, 3}}, opened.transport->Now() + kBound), BusResult::Ok);
    CanFrame frame;
    for (const CanFrame& expected : {CanFrame{0x1FF, 1, {0xAA}}, CanFrame{0x581, 0, {}}, CanFrame{0x1FF, 1, {0xAA}},
                                     CanFrame{0x582, 3, {1, 2, 3}}}) {
        ASSERT_EQ(opened.transport->Receive(frame, opened.transport->Now() + kBound), BusResult::Ok);
        EXPECT_EQ(frame, expected);
    }
}

TEST_F(SocketcandTransportTest, NoAnswerTimesOutAtTheDeadline) {
    SocketcandTestServer silent;  // takes frames and answers none
    auto wait = std::make_shared<VirtualIoWait>(50ms);
    auto opened = SocketcandTransport::Open("127.0.0.1", silent.Port(), "can0", wait);
    ASSERT_EQ(opened.status, HALBRIK_OK);
    const auto deadline = wait->Now() + 200ms;
    ASSERT_EQ(opened.transport->Send(CanFrame{0x601, 8, {0x40}}, deadline), BusResult::Ok);
    CanFrame frame;
    EXPECT_EQ(opened.transport->Receive(frame, deadline), BusResult::TimedOut);
    EXPECT_EQ(wait->Now(), deadline);
}

TEST_F(SocketcandTransportTest, ALostConnectionIsDownUntilANewOne) {
    auto opened = Open();
    ASSERT_EQ(opened.status, HALBRIK_OK);
    RoundTrip(*opened.transport);

    // Lost while a transfer waits for its response: that wait and every later call are Down.
    ASSERT_EQ(opened.transport->Send(CanFrame{0x601, 8, {}}, opened.transport->Now() + kBound), BusResult::Ok);
    CanFrame frame;
    ASSERT_EQ(opened.transport->Receive(frame, opened.transport->Now() + kBound), BusResult::Ok);  // 0x1FF
    ASSERT_EQ(opened.transport->Receive(frame, opened.transport->Now() + kBound), BusResult::Ok);  // 0x581
    server_.DropConnection();
    EXPECT_EQ(opened.transport->Receive(frame, opened.transport->Now() + kBound), BusResult::Down);
    EXPECT_EQ(opened.transport->Send(CanFrame{0x601, 8, {}}, opened.transport->Now() + kBound), BusResult::Down);
    EXPECT_EQ(opened.transport->Receive(frame, opened.transport->Now() + kBound), BusResult::Down);
    opened.transport.reset();

    auto again = Open();
    ASSERT_EQ(again.status, HALBRIK_OK);
    RoundTrip(*again.transport);
    EXPECT_EQ(server_.Connections(), 2);
}

TEST_F(SocketcandTransportTest, ARefusedChannelIsUnavailable) {
    server_.RefuseChannel(true);
    const auto opened = Open();
    EXPECT_EQ(opened.status, HALBRIK_BUS_UNAVAILABLE);
    EXPECT_EQ(opened.transport, nullptr);
}

// A TCP socket bound to a free loopback port, and that port.
halbrik::can::SocketHandle BoundLoopbackSocket(uint16_t& port) {
    const halbrik::can::SocketHandle fd = halbrik::can::OpenSocket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        halbrik::can::CloseSocket(fd);
        return halbrik::can::kNoSocket;
    }
    port = ntohs(address.sin_port);
    return fd;
}

TEST(SocketcandOpen, AnUnreachableServerIsUnavailable) {
    // A port nobody listens on: bound for a moment to learn a free one.
    uint16_t port = 0;
    const halbrik::can::SocketHandle probe = BoundLoopbackSocket(port);
    ASSERT_NE(probe, halbrik::can::kNoSocket);
    halbrik::can::CloseSocket(probe);

    auto wait = std::make_shared<VirtualIoWait>(50ms);
    EXPECT_EQ(SocketcandTransport::Open("127.0.0.1", port, "can0", wait).status, HALBRIK_BUS_UNAVAILABLE);
    EXPECT_EQ(SocketcandTransport::Open("no-such-host.invalid", 29536, "can0", wait).status, HALBRIK_BUS_UNAVAILABLE);
}

TEST(SocketcandOpen, AServerThatNeverGreetsIsUnavailableAfterTwoSeconds) {
    // The kernel accepts the connection into the backlog; nobody ever speaks on it.
    uint16_t port = 0;
    const halbrik::can::SocketHandle listener = BoundLoopbackSocket(port);
    ASSERT_NE(listener, halbrik::can::kNoSocket);
    ASSERT_EQ(listen(listener, 1), 0);

    auto wait = std::make_shared<VirtualIoWait>(50ms);
    const auto start = wait->Now();
    EXPECT_EQ(SocketcandTransport::Open("127.0.0.1", port, "can0", wait).status,
              HALBRIK_BUS_UNAVAILABLE);
    EXPECT_EQ(wait->Now() - start, halbrik::can::kSocketcandOpenLimit);
    halbrik::can::CloseSocket(listener);
}

}  // namespace
