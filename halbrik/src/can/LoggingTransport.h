// Any transport, with every frame it sends and receives written to the traffic log.
#pragma once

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

private:
    std::unique_ptr<ICanTransport> inner_;
    std::shared_ptr<TrafficLog> log_;
    std::string interface_;
};

}  // namespace halbrik::can
