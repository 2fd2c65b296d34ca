#include "ReceiveDispatcher.h"

#include <algorithm>

#include "SdoFrames.h"

namespace halbrik::sdo {

namespace {

constexpr uint32_t kFirstAnswer = kResponseBase + 1;
constexpr uint32_t kLastAnswer = kResponseBase + 127;
static_assert(ReceiveDispatcher::kMostQueued <= UINT8_MAX, "a mailbox counts each node's frames in a byte");

}  // namespace

can::BusResult ReceiveDispatcher::Send(const can::CanFrame& frame, can::BusTime deadline) {
    {
        // A send that waits for another's room waits no longer than its own deadline.
        std::unique_lock lock(sendMutex_);
        while (sending_) {
            const can::BusTime now = bus_.Now();
            if (now >= deadline) return can::BusResult::TimedOut;
            sendFree_.wait_for(lock, deadline - now);
        }
        sending_ = true;
    }
    const can::BusResult result = bus_.Send(frame, deadline);
    {
        const std::lock_guard lock(sendMutex_);
        sending_ = false;
    }
    sendFree_.notify_all();
    return result;
}

can::BusResult ReceiveDispatcher::ReadWaiting(can::BusTime deadline) {
    std::unique_lock lock(mutex_);
    if (down_) return can::BusResult::Down;
    if (reading_) return can::BusResult::Ok;
    reading_ = true;
    lock.unlock();
    can::BusResult result = can::BusResult::Ok;
    std::vector<can::CanFrame> read;
    can::CanFrame stale;
    for (size_t waiting = bus_.Waiting(); waiting > 0 && result == can::BusResult::Ok; --waiting) {
        if (bus_.Now() >= deadline) {
            result = can::BusResult::TimedOut;
            break;
        }
        switch (bus_.Receive(stale, bus_.Now())) {
            case can::BusResult::Ok: read.push_back(stale); continue;
            case can::BusResult::TimedOut: waiting = 1; continue;
            case can::BusResult::Down: result = can::BusResult::Down; continue;
        }
    }
    lock.lock();
    reading_ = false;
    for (const can::CanFrame& frame : read) Route(frame);
    if (result == can::BusResult::Down) down_ = true;
    changed_.notify_all();
    return result;
}

bool ReceiveDispatcher::Open(Mailbox& box, uint8_t node, can::BusTime deadline) {
    if (node == 0 || node >= holders_.size()) return false;
    std::unique_lock lock(mutex_);
    while (holders_[node] != nullptr && holders_[node] != &box) {
        const can::BusTime now = bus_.Now();
        if (now >= deadline) return false;
        changed_.wait_for(lock, deadline - now);
    }
    if (holders_[node] == &box) return true;
    holders_[node] = &box;
    if (box.nodes_.empty()) open_.push_back(&box);
    box.nodes_.push_back(node);
    changed_.notify_all();
    return true;
}

void ReceiveDispatcher::Discard(Mailbox& box) {
    const std::lock_guard lock(mutex_);
    box.frames_.clear();
    box.queued_.fill(0);
    box.noAck_ = false;
}

void ReceiveDispatcher::Close(Mailbox& box) {
    const std::lock_guard lock(mutex_);
    if (box.nodes_.empty()) return;
    for (uint8_t node : box.nodes_) holders_[node] = nullptr;
    box.nodes_.clear();
    std::erase(open_, &box);
    changed_.notify_all();
}

void ReceiveDispatcher::Route(const can::CanFrame& frame) {
    if (frame.id < kFirstAnswer || frame.id > kLastAnswer) return;
    const uint32_t node = frame.id - kResponseBase;
    Mailbox* box = holders_[node];
    if (box == nullptr || box->queued_[node] >= kMostQueued) return;
    box->frames_.push_back(frame);
    ++box->queued_[node];
}

can::CanFrame ReceiveDispatcher::Take(Mailbox& box) {
    const can::CanFrame frame = box.frames_.front();
    box.frames_.pop_front();
    --box.queued_[frame.id - kResponseBase];
    return frame;
}

can::BusTime ReceiveDispatcher::ReadUntil(const Mailbox& reader, can::BusTime deadline) {
    const bool virtualClock = bus_.ClockMovesOnlyByWaiting();
    can::BusTime until = deadline;
    for (const Mailbox* box : open_) {
        if (box == &reader) continue;
        if (box->waiting_ && box->frames_.empty()) until = std::min(until, box->waitUntil_);
        else if (virtualClock) until = std::min(until, bus_.Now());
    }
    return until;
}

void ReceiveDispatcher::ReadOnce(std::unique_lock<std::mutex>& lock, const Mailbox& reader, can::BusTime deadline) {
    reading_ = true;
    const can::BusTime until = ReadUntil(reader, deadline);
    lock.unlock();
    can::CanFrame frame;
    const can::BusResult result = bus_.Receive(frame, until);
    // Before the wait's end, a time-out is the bus saying that nobody acknowledged a request.
    const bool noAck = result == can::BusResult::TimedOut && bus_.Now() < until;
    lock.lock();
    reading_ = false;
    switch (result) {
        case can::BusResult::Ok: Route(frame); break;
        case can::BusResult::Down: down_ = true; break;
        case can::BusResult::TimedOut:
            // With no node there to acknowledge, none of the requests under way gets an answer.
            if (noAck)
                for (Mailbox* box : open_)
                    if (box->waiting_) box->noAck_ = true;
            break;
    }
    changed_.notify_all();
}

bool ReceiveDispatcher::Queued(Mailbox& box, can::CanFrame& frame) {
    const std::lock_guard lock(mutex_);
    if (box.frames_.empty()) return false;
    frame = Take(box);
    return true;
}

can::BusResult ReceiveDispatcher::Next(Mailbox& box, can::CanFrame& frame, can::BusTime deadline) {
    std::unique_lock lock(mutex_);
    box.waitUntil_ = deadline;
    box.waiting_ = true;
    const auto result = [&](can::BusResult r) {
        box.waiting_ = false;
        return r;
    };
    // The first round reads even when the deadline has passed, to take what is already waiting.
    for (bool first = true;; first = false) {
        if (!box.frames_.empty()) {
            frame = Take(box);
            return result(can::BusResult::Ok);
        }
        if (down_) return result(can::BusResult::Down);
        if (box.noAck_) {
            box.noAck_ = false;
            return result(can::BusResult::TimedOut);
        }
        const can::BusTime now = bus_.Now();
        if (!first && now >= deadline) return result(can::BusResult::TimedOut);
        if (!reading_) {
            ReadOnce(lock, box, deadline);
            continue;
        }
        // Another thread reads and wakes this one for each frame it takes; the wait's own bound
        // is the deadline, should that thread be blocked on a later one.
        changed_.wait_for(lock, std::max(deadline - now, can::BusTime{0}));
    }
}

}  // namespace halbrik::sdo
