// The socketcand transport against a socketcand-protocol server of the tests' own on loopback.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Halbrik.h"
#include "can/SocketcandTransport.h"
#include "can/NameLookup.h"
#include "can/Sockets.h"
#include "can/SystemIoWait.h"
#include "can/TcpConnect.h"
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
    // The deadline passed on the virtual clock, leaving the system's resolver at work: let it end
    // before the test program does.
    for (int i = 0; i < 2000 && halbrik::can::LookUpsUnderWay() > 0; ++i) std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(20ms);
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

// A gateway that never falls silent: after greeting (and, if asked, taking the channel and raw
// mode) it sends `element` over and over, up to `cap` bytes, until the client goes away.
class FloodingGateway {
public:
    FloodingGateway(std::string element, bool handshake, size_t cap = 256u << 20)
        : element_(std::move(element)), handshake_(handshake), cap_(cap) {
        listener_ = BoundLoopbackSocket(port_);
        listen(listener_, 1);
        thread_ = std::thread([this] { Run(); });
    }
    ~FloodingGateway() {
        thread_.join();
        halbrik::can::CloseSocket(listener_);
    }
    uint16_t Port() const { return port_; }
    // Whether it sent all it had before the client left: a client that never gives up does.
    bool FloodedAll() {
        thread_.join();
        thread_ = std::thread([] {});
        return sent_ >= cap_;
    }

private:
    using Socket = halbrik::can::SocketHandle;
    using Transfer = halbrik::can::Transfer;

    // The sockets are non-blocking: each step waits for its socket, for a bounded time.
    static bool Ready(Socket fd, short events) {
        pollfd ready{fd, events, 0};
        return halbrik::can::PollSockets(&ready, 1, 5000) > 0;
    }
    static bool ReadByte(Socket fd, char& byte) {
        for (;;) {
            const Transfer in = halbrik::can::ReceiveSome(fd, &byte, 1);
            if (in.result == Transfer::Result::Moved) return true;
            if (in.result != Transfer::Result::WouldBlock || !Ready(fd, POLLIN)) return false;
        }
    }

    void Run() {
        if (!Ready(listener_, POLLIN)) return;
        const Socket client = halbrik::can::AcceptSocket(listener_);
        if (client == halbrik::can::kNoSocket) return;
        SendAll(client, "< hi >");
        if (handshake_) {
            for (int answered = 0; answered < 2;) {
                char byte = 0;
                if (!ReadByte(client, byte)) break;
                if (byte == '>') {
                    SendAll(client, "< ok >");
                    ++answered;
                }
            }
        }
        std::string block;
        while (block.size() < 65536) block += element_;
        while (sent_ < cap_ && SendAll(client, block)) sent_ += block.size();
        halbrik::can::CloseSocket(client);
    }

    std::string element_;
    bool handshake_;
    size_t cap_;
    size_t sent_ = 0;
    uint16_t port_ = 0;
    Socket listener_ = halbrik::can::kNoSocket;
    std::thread thread_;
};

// Elements the master never takes: an echo, a 29-bit frame, an error frame.
TEST(SocketcandFlood, ElementsPassedOverStillEndTheWaitAtItsDeadline) {
    for (const char* element : {"< echo >", "< frame 12345678 0.000000 01 >", "< error bus >"}) {
        SCOPED_TRACE(element);
        FloodingGateway gateway(element, true);
        auto wait = std::make_shared<VirtualIoWait>(50ms);
        {
            auto opened = SocketcandTransport::Open("127.0.0.1", gateway.Port(), "can0", wait);
            ASSERT_EQ(opened.status, HALBRIK_OK);
            wait->tick = 1ms;  // time passes as the bytes are read
            const auto deadline = wait->Now() + 200ms;
            CanFrame frame;
            EXPECT_EQ(opened.transport->Receive(frame, deadline), BusResult::TimedOut);
            EXPECT_GE(wait->Now(), deadline);
            EXPECT_LE(wait->Now(), deadline + 5ms);
        }
        EXPECT_FALSE(gateway.FloodedAll());
    }
}

TEST(SocketcandFlood, AServerThatTalksButNeverAnswersIsUnavailableWithinTheLimit) {
    FloodingGateway gateway("< echo >", false);
    auto wait = std::make_shared<VirtualIoWait>(50ms);
    wait->tick = 1ms;
    const auto start = wait->Now();
    EXPECT_EQ(SocketcandTransport::Open("127.0.0.1", gateway.Port(), "can0", wait).status, HALBRIK_BUS_UNAVAILABLE);
    EXPECT_LE(wait->Now() - start, halbrik::can::kSocketcandOpenLimit + 5ms);
    EXPECT_FALSE(gateway.FloodedAll());
}

// A resolver that answers only when the test lets it, as a name server that does not answer.
struct StuckResolver {
    std::mutex mutex;
    std::condition_variable released;
    bool go = false;
    std::atomic<int> calls{0};
    std::atomic<bool> returned{false};

    void Release() {
        {
            const std::lock_guard lock(mutex);
            go = true;
        }
        released.notify_all();
    }
};

// The look-up thread holds its own share of the resolver, which may outlive the test.
halbrik::can::Resolver Stuck(std::shared_ptr<StuckResolver> stuck) {
    return [stuck](const std::string& host, uint16_t port) {
        ++stuck->calls;
        {
            std::unique_lock lock(stuck->mutex);
            stuck->released.wait(lock, [&] { return stuck->go; });
        }
        auto found = halbrik::can::NumericAddress(host == "gateway" ? "127.0.0.1" : host, port);
        stuck->returned = true;
        return found;
    };
}

TEST(TcpConnectLookUp, ANameServerThatDoesNotAnswerEndsAtTheDeadline) {
    SocketcandTestServer server;
    auto resolver = std::make_shared<StuckResolver>();
    VirtualIoWait wait;
    const auto deadline = wait.Now() + 2s;
    EXPECT_EQ(halbrik::can::TcpConnect("gateway", server.Port(), wait, deadline, Stuck(resolver)),
              halbrik::can::kNoSocket);
    EXPECT_EQ(wait.Now(), deadline);
    // The look-up left behind ends later and frees what it found.
    resolver->Release();
    while (!resolver->returned) std::this_thread::yield();
    EXPECT_EQ(resolver->calls, 1);
}

TEST(TcpConnectLookUp, ANameIsLookedUpAndANumericAddressIsNot) {
    SocketcandTestServer server;
    auto resolver = std::make_shared<StuckResolver>();
    resolver->Release();
    halbrik::can::SystemIoWait wait;
    for (const char* host : {"gateway", "127.0.0.1", "::1"}) {
        const auto fd = halbrik::can::TcpConnect(host, server.Port(), wait, wait.Now() + kBound, Stuck(resolver));
        if (std::string(host) == "::1" && fd == halbrik::can::kNoSocket) continue;  // no IPv6 loopback here
        EXPECT_NE(fd, halbrik::can::kNoSocket) << host;
        halbrik::can::CloseSocket(fd);
    }
    EXPECT_EQ(resolver->calls, 1);
}

}  // namespace
