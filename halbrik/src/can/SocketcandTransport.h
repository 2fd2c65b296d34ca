// The master's frames through a socketcand server in raw mode, over TCP. No thread: every call
// polls the socket until its deadline. One thread may send while another receives.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "can/ICanTransport.h"
#include "can/IoWait.h"
#include "can/OpenedBus.h"
#include "can/SocketcandParser.h"
#include "can/Sockets.h"

namespace halbrik::can {

// How long connecting and the server's greeting may take together.
constexpr BusTime kSocketcandOpenLimit = std::chrono::seconds(2);

class SocketcandTransport final : public ICanTransport {
public:
    // HALBRIK_BUS_UNAVAILABLE when the server cannot be reached within the limit, or refuses the
    // channel or raw mode.
    static OpenedBus Open(const std::string& host, uint16_t port, const std::string& channel,
                          std::shared_ptr<IoWait> wait, BusTime limit = kSocketcandOpenLimit);

    // Takes a connected socket over and closes it.
    SocketcandTransport(SocketHandle fd, std::shared_ptr<IoWait> wait);
    ~SocketcandTransport() override;
    SocketcandTransport(const SocketcandTransport&) = delete;
    SocketcandTransport& operator=(const SocketcandTransport&) = delete;

    BusTime Now() override;
    BusResult Send(const CanFrame& frame, BusTime deadline) override;
    BusResult Receive(CanFrame& frame, BusTime deadline) override;
    size_t Waiting() override;

private:
    bool Handshake(const std::string& channel, BusTime deadline);
    // Waits for the server's next hi, ok or error; true for the one expected.
    bool Expect(SocketcandEvent::Kind kind, BusTime deadline);
    BusResult Write(const std::string& line, BusTime deadline);
    BusResult Read(BusTime deadline);  // more bytes into the parser

    SocketHandle fd_;
    std::shared_ptr<IoWait> wait_;
    SocketcandParser parser_;  // the receiving side's
    std::atomic<bool> down_{false};
};

}  // namespace halbrik::can
