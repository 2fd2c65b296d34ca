// Any transport, with the master's own exchange written to the traffic log: every frame it sends,
// and the answers of the node it last addressed. Whatever else the bus or a gateway passes on
// (other nodes' PDOs, heartbeats, their SDO answers) stays out of the log.
#pragma once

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

private:
    std::unique_ptr<ICanTransport> inner_;
    std::shared_ptr<TrafficLog> log_;
    std::string interface_;
    uint32_t answerId_ = 0;  // none before the first request
};

}  // namespace halbrik::can
