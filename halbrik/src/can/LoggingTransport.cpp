/*
 * Hands each call to the inner transport and logs a frame only once that call has returned Ok.
 * Send and Receive meet in addressed_: a request marks its node, and an answer is logged only if
 * its node is marked. Marks are never cleared.
 */
#include "can/LoggingTransport.h"

namespace halbrik::can {
namespace {

// The master asks node n on 0x600 + n, and node n answers on 0x580 + n.
constexpr uint32_t kFirstRequest = 0x601;
constexpr uint32_t kLastRequest = 0x67F;
constexpr uint32_t kFirstAnswer = 0x581;
constexpr uint32_t kLastAnswer = 0x5FF;

}  // namespace

LoggingTransport::LoggingTransport(std::unique_ptr<ICanTransport> inner, std::shared_ptr<TrafficLog> log,
                                   std::string interface)
    : inner_(std::move(inner)), log_(std::move(log)), interface_(std::move(interface)) {}

BusTime LoggingTransport::Now() { return inner_->Now(); }

BusResult LoggingTransport::Send(const CanFrame& frame, BusTime deadline) {
    const BusResult result = inner_->Send(frame, deadline);
    if (result != BusResult::Ok) return result;
    log_->Write(interface_, frame);
    // Request 0x605 marks entry 5, the one answer 0x585 looks up in Receive; the range check keeps
    // the index within 1 to 127.
    if (frame.id >= kFirstRequest && frame.id <= kLastRequest) addressed_[frame.id - kFirstRequest + 1] = true;
    return result;
}

BusResult LoggingTransport::Receive(CanFrame& frame, BusTime deadline) {
    const BusResult result = inner_->Receive(frame, deadline);
    if (result == BusResult::Ok && frame.id >= kFirstAnswer && frame.id <= kLastAnswer &&
        addressed_[frame.id - kFirstAnswer + 1])
        log_->Write(interface_, frame);
    return result;
}

}  // namespace halbrik::can
