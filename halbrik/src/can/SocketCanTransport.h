// The master's frames as `struct can_frame` on a descriptor: a CAN_RAW socket on the bus, or in
// the tests one end of a socketpair.
#pragma once

#include <atomic>
#include <memory>

#include "can/ICanTransport.h"
#include "can/IoWait.h"

namespace halbrik::can {

class SocketCanTransport final : public ICanTransport {
public:
    // Takes the descriptor over and closes it.
    SocketCanTransport(int fd, std::shared_ptr<IoWait> wait);
    ~SocketCanTransport() override;
    SocketCanTransport(const SocketCanTransport&) = delete;
    SocketCanTransport& operator=(const SocketCanTransport&) = delete;

    BusTime Now() override;
    BusResult Send(const CanFrame& frame, BusTime deadline) override;
    BusResult Receive(CanFrame& frame, BusTime deadline) override;
    size_t Waiting() override;

private:
    int fd_;
    std::shared_ptr<IoWait> wait_;
    // Both are shared by the sending and the receiving thread.
    std::atomic<bool> down_{false};
    // A frame went out and nothing has come in since: a no-acknowledge error is about that frame.
    std::atomic<bool> awaitingAck_{false};
};

}  // namespace halbrik::can
