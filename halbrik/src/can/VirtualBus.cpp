/*
 * Simulates a shared wire with a queue of deliveries ordered by due time and a clock that only
 * Step moves. Sending queues a frame for the moment its transmission ends; Step takes the earliest
 * one due, advances the clock and calls the receivers. A port's receiver fills its inbox, and the
 * port steps the bus when it needs frames.
 */
#include "VirtualBus.h"

#include <algorithm>

namespace halbrik::can {

uint32_t VirtualBus::WorstCaseBits(uint8_t bytes) {
    const uint32_t data = 8u * bytes;
    // Of the frame, 34 bits plus the data are subject to stuffing, at worst one extra bit for
    // every four after the first. Eight bytes give 47 + 64 + 97 / 4 = 135 bits.
    return 47 + data + (34 + data - 1) / 4;
}

BusTime VirtualBus::WireTime(uint8_t bytes) const {
    // Rounded up to whole microseconds: 135 bits at 800,000 bit/s take 168.75, so 169. The bit
    // rate must not be 0.
    const uint64_t micros = (uint64_t{WorstCaseBits(bytes)} * 1'000'000 + bitsPerSecond_ - 1) / bitsPerSecond_;
    return BusTime{static_cast<BusTime::rep>(micros)};
}

VirtualBus::EndpointId VirtualBus::Attach(Receiver receiver) {
    const EndpointId id = nextEndpoint_++;
    endpoints_.emplace_back(id, std::move(receiver));
    return id;
}

void VirtualBus::Detach(EndpointId endpoint) {
    std::erase_if(endpoints_, [endpoint](const auto& e) { return e.first == endpoint; });
}

void VirtualBus::Send(EndpointId from, const CanFrame& frame) {
    ++frames_;
    const BusTime start = std::max(now_, wireFreeAt_);
    wireFreeAt_ = start + WireTime(frame.len);
    deliveries_.clear();
    deliveries_.push_back({frame, BusTime{0}, false});
    if (tap_) {
        // The tap starts from an empty list: if it adds nothing the frame is lost, yet its wire
        // time is still spent.
        deliveries_.clear();
        tap_(frames_, frame, deliveries_);
    }
    // Endpoint ids start at 1, so a sender of 0 excludes nobody.
    for (const Delivery& d : deliveries_) pending_.push({wireFreeAt_ + d.delay, order_++, d.toSender ? 0 : from, d.frame});
}

bool VirtualBus::Step(BusTime deadline) {
    if (pending_.empty() || pending_.top().at > deadline) {
        now_ = std::max(now_, deadline);
        return false;
    }
    // Copied and popped before any receiver runs, since a receiver may send and so change the
    // queue.
    const Pending next = pending_.top();
    pending_.pop();
    now_ = std::max(now_, next.at);
    // A receiver may answer at once; its answer only joins the pending frames.
    for (size_t i = 0; i < endpoints_.size(); ++i)
        if (endpoints_[i].first != next.from) endpoints_[i].second(next.frame);
    return true;
}

VirtualBusPort::VirtualBusPort(VirtualBus& bus)
    : bus_(bus), endpoint_(bus.Attach([this](const CanFrame& frame) { inbox_.push(frame); })) {}

VirtualBusPort::~VirtualBusPort() { bus_.Detach(endpoint_); }

BusResult VirtualBusPort::Send(const CanFrame& frame, BusTime /*deadline*/) {
    bus_.Send(endpoint_, frame);
    return BusResult::Ok;
}

BusResult VirtualBusPort::Receive(CanFrame& frame, BusTime deadline) {
    while (inbox_.empty())
        if (!bus_.Step(deadline)) return BusResult::TimedOut;
    frame = inbox_.front();
    inbox_.pop();
    return BusResult::Ok;
}

size_t VirtualBusPort::Waiting() {
    // Frames due by now have arrived, whether or not anyone has stepped the bus yet.
    while (bus_.Step(bus_.Now())) {
    }
    return inbox_.size();
}

}  // namespace halbrik::can
