#include "can/LoggingTransport.h"

namespace halbrik::can {

LoggingTransport::LoggingTransport(std::unique_ptr<ICanTransport> inner, std::shared_ptr<TrafficLog> log,
                                   std::string interface)
    : inner_(std::move(inner)), log_(std::move(log)), interface_(std::move(interface)) {}

BusTime LoggingTransport::Now() { return inner_->Now(); }

BusResult LoggingTransport::Send(const CanFrame& frame, BusTime deadline) {
    const BusResult result = inner_->Send(frame, deadline);
    if (result == BusResult::Ok) log_->Write(interface_, frame);
    return result;
}

BusResult LoggingTransport::Receive(CanFrame& frame, BusTime deadline) {
    const BusResult result = inner_->Receive(frame, deadline);
    if (result == BusResult::Ok) log_->Write(interface_, frame);
    return result;
}

}  // namespace halbrik::can
