#include "VirtualBus.h"

#include <algorithm>

namespace halbrik::can {

namespace {

constexpr BusTime kNever = BusTime::max();

}  // namespace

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
    const Lock lock(mutex_);
    const EndpointId id = nextEndpoint_++;
    endpoints_.emplace_back(id, std::move(receiver));
    return id;
}

void VirtualBus::Detach(EndpointId endpoint) {
    const Lock lock(mutex_);
    std::erase_if(endpoints_, [endpoint](const auto& e) { return e.first == endpoint; });
}

BusTime VirtualBus::NowLocked() const {
    if (!paced_) return now_;
    const auto elapsed = std::chrono::duration_cast<BusTime>(std::chrono::steady_clock::now() - steadyFrom_);
    return std::max(now_, pacedFrom_ + elapsed);
}

BusTime VirtualBus::Now() {
    const Lock lock(mutex_);
    return NowLocked();
}

uint64_t VirtualBus::Frames() {
    const Lock lock(mutex_);
    return frames_;
}

size_t VirtualBus::Queued(EndpointId from) {
    const Lock lock(mutex_);
    return static_cast<size_t>(std::count_if(ready_.begin(), ready_.end(), [from](const Ready& r) { return r.from == from; }));
}

void VirtualBus::SetBitRate(uint32_t bitsPerSecond) {
    const Lock lock(mutex_);
    bitsPerSecond_ = bitsPerSecond;
}

void VirtualBus::SetTap(Tap tap) {
    const Lock lock(mutex_);
    tap_ = std::move(tap);
}

void VirtualBus::SetPaced(bool paced) {
    const Lock lock(mutex_);
    if (paced == paced_) return;
    now_ = NowLocked();
    paced_ = paced;
    pacedFrom_ = now_;
    steadyFrom_ = std::chrono::steady_clock::now();
    changed_.notify_all();
}

bool VirtualBus::Paced() {
    const Lock lock(mutex_);
    return paced_;
}

void VirtualBus::Send(EndpointId from, const CanFrame& frame) {
    const Lock lock(mutex_);
    SendAt(from, frame, NowLocked());
}

void VirtualBus::SendAt(EndpointId from, const CanFrame& frame, BusTime readyAt) {
    const Lock lock(mutex_);
    ++frames_;
    Ready& ready = ready_.emplace_back(Ready{std::max(readyAt, NowLocked()), order_++, from, frame, false, {}});
    if (tap_) {
        ready.tapped = true;
        tap_(frames_, frame, ready.deliveries);
    }
    changed_.notify_all();
}

BusTime VirtualBus::NextStart() const {
    if (ready_.empty()) return kNever;
    BusTime first = kNever;
    for (const Ready& r : ready_) first = std::min(first, r.at);
    return std::max(first, wireFreeAt_);
}

// A sender's controller offers its frames in the order they were sent, whatever their
// identifiers, as a CAN socket does: the wire takes the lowest identifier among each sender's
// first frame ready when it starts, the first sent among equals. Were one sender's frames taken by
// identifier, a master asking many nodes at once would keep its request to the highest node off
// the wire for as long as the lower ones go on answering. The frame's deliveries become due once
// it has passed.
void VirtualBus::StartFrame(BusTime start) {
    const auto firstOfItsSender = [&](const Ready& frame) {
        return std::none_of(ready_.begin(), ready_.end(), [&](const Ready& r) {
            return r.from == frame.from && r.at <= start && r.order < frame.order;
        });
    };
    auto next = ready_.end();
    for (auto it = ready_.begin(); it != ready_.end(); ++it) {
        if (it->at > start || !firstOfItsSender(*it)) continue;
        if (next == ready_.end() || it->frame.id < next->frame.id ||
            (it->frame.id == next->frame.id && it->order < next->order))
            next = it;
    }
    const Ready frame = std::move(*next);
    ready_.erase(next);
    wireFreeAt_ = start + WireTime(frame.frame.len);
    if (!frame.tapped) {
        pending_.push({wireFreeAt_, order_++, frame.from, frame.frame});
        return;
    }
    for (const Delivery& d : frame.deliveries)
        pending_.push({wireFreeAt_ + d.delay, order_++, d.toSender ? 0 : frame.from, d.frame});
}

// Paced, several threads may step the bus at once (one waiting for its answers, another for
// room to send): a thread that waits wakes when another has moved the wire on, and returns to let
// its caller look at what it waits for.
bool VirtualBus::StepLocked(Lock& lock, BusTime deadline) {
    const uint64_t movesBefore = moves_;
    const auto movedMeanwhile = [&] { return moves_ != movesBefore; };
    for (;;) {
        const BusTime start = NextStart();
        const BusTime due = pending_.empty() ? kNever : pending_.top().at;
        // A start goes before a delivery at the same time: no node answers within the interframe
        // space, so an answer to that frame joins the next arbitration, not this one, and a
        // node that answers at once cannot keep the wire from a frame that has long been waiting.
        const BusTime next = std::min(start, due);
        if (next > deadline) {
            if (paced_ && NowLocked() < deadline) {
                changed_.wait_for(lock, deadline - NowLocked());
                if (movedMeanwhile()) return true;
                continue;
            }
            now_ = std::max(now_, deadline);
            return false;
        }
        if (paced_ && NowLocked() < next) {
            changed_.wait_for(lock, next - NowLocked());
            if (movedMeanwhile()) return true;
            continue;
        }
        now_ = std::max(now_, next);
        ++moves_;
        changed_.notify_all();
        if (start <= due) {
            StartFrame(start);
            continue;
        }
        const Pending delivered = pending_.top();
        pending_.pop();
        // A receiver may answer at once; its answer only joins the frames waiting for the wire.
        for (size_t i = 0; i < endpoints_.size(); ++i)
            if (endpoints_[i].first != delivered.from) endpoints_[i].second(delivered.frame);
        return true;
    }
}

bool VirtualBus::Step(BusTime deadline) {
    Lock lock(mutex_);
    return StepLocked(lock, deadline);
}

bool VirtualBus::StepUntil(const std::function<bool()>& taken, BusTime deadline) {
    Lock lock(mutex_);
    while (!taken())
        if (!StepLocked(lock, deadline)) return taken();
    return true;
}

VirtualBusPort::VirtualBusPort(VirtualBus& bus)
    : bus_(bus), endpoint_(bus.Attach([this](const CanFrame& frame) { inbox_.push(frame); })) {}

VirtualBusPort::~VirtualBusPort() { bus_.Detach(endpoint_); }

BusResult VirtualBusPort::Send(const CanFrame& frame, BusTime deadline) {
    if (!bus_.StepUntil([&] { return bus_.Queued(endpoint_) < kTransmitQueue; }, deadline)) return BusResult::TimedOut;
    bus_.Send(endpoint_, frame);
    return BusResult::Ok;
}

BusResult VirtualBusPort::Receive(CanFrame& frame, BusTime deadline) {
    const bool got = bus_.StepUntil(
        [&] {
            if (inbox_.empty()) return false;
            frame = inbox_.front();
            inbox_.pop();
            return true;
        },
        deadline);
    return got ? BusResult::Ok : BusResult::TimedOut;
}

size_t VirtualBusPort::Waiting() {
    // Frames due by now have arrived, whether or not anyone has stepped the bus yet.
    size_t waiting = 0;
    bus_.StepUntil(
        [&] {
            waiting = inbox_.size();
            return false;
        },
        bus_.Now());
    return waiting;
}

}  // namespace halbrik::can
