// Any transport, with the master's own exchange written to the traffic log: every frame it sends,
// and the answers of the nodes it has addressed (the master talks to several at once). Whatever
// else the bus or a gateway passes on (other nodes' PDOs, heartbeats, the SDO answers of nodes
// the master never asked) stays out of the log. Send and Receive may run on two threads at once.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "can/ICanTransport.h"
#include "can/TrafficLog.h"

namespace halbrik::can {

class LoggingTransport final : public ICanTransport {
public:
    LoggingTransport(std::unique_ptr<ICanTransport> inner, std::shared_ptr<TrafficLog> log, std::string interface);

    BusTime Now() override;
    BusResult Send(const CanFrame& frame, BusTime deadline) override;
    BusResult Receive(CanFrame& frame, BusTime deadline) override;
    size_t Waiting() override { return inner_->Waiting(); }
    bool ClockMovesOnlyByWaiting() override { return inner_->ClockMovesOnlyByWaiting(); }

private:
    std::unique_ptr<ICanTransport> inner_;
    std::shared_ptr<TrafficLog> log_;
    std::string interface_;
    std::array<std::atomic<bool>, 128> addressed_{};  // by node ID; none before the first request
};

}  // namespace halbrik::can
