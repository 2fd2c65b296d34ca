#include "can/SocketCanTransport.h"

#include <linux/can.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "can/FrameKind.h"

namespace halbrik::can {
namespace {

// ENOBUFS does not wake poll() when room comes back, so a full queue is retried this often.
constexpr BusTime kFullQueueRetry = std::chrono::milliseconds(1);
// A socket's default receive queue, in frames, should its size not be known.
constexpr size_t kFallbackQueue = 1024;
// The most frames one look at the waiting ones passes over: a full default queue.
constexpr size_t kMostPassedOverInALook = kFallbackQueue;

}  // namespace

SocketCanTransport::SocketCanTransport(int fd, std::shared_ptr<IoWait> wait) : fd_(fd), wait_(std::move(wait)) {}

SocketCanTransport::~SocketCanTransport() { close(fd_); }

BusTime SocketCanTransport::Now() { return wait_->Now(); }

BusResult SocketCanTransport::Send(const CanFrame& frame, BusTime deadline) {
    if (down_) return BusResult::Down;
    can_frame out{};
    out.can_id = frame.id & CAN_SFF_MASK;
    out.len = std::min(frame.len, kMaxData);
    std::memcpy(out.data, frame.data.data(), out.len);
    for (;;) {
        const ssize_t sent = send(fd_, &out, sizeof out, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent == static_cast<ssize_t>(sizeof out)) {
            awaitingAck_ = true;
            return BusResult::Ok;
        }
        const int error = sent < 0 ? errno : 0;
        if (error == EINTR) continue;
        if (error != EAGAIN && error != ENOBUFS) {
            down_ = true;
            return BusResult::Down;
        }
        if (wait_->Now() >= deadline) return BusResult::TimedOut;
        if (error == ENOBUFS) {
            wait_->Wait(nullptr, 0, std::min(deadline, wait_->Now() + kFullQueueRetry));
        } else {
            pollfd writable{fd_, POLLOUT, 0};
            wait_->Wait(&writable, 1, deadline);
        }
    }
}

BusResult SocketCanTransport::Receive(CanFrame& frame, BusTime deadline) {
    if (down_) return BusResult::Down;
    // A look at what is already waiting reads past frames it passes over up to a count, not a
    // time: stale error frames must not end it early, and a flood still cannot hold it.
    const bool look = deadline <= wait_->Now();
    size_t passedOver = 0;
    const auto passOver = [&] { return look ? ++passedOver >= kMostPassedOverInALook : wait_->Now() >= deadline; };
    for (;;) {
        can_frame in{};
        const ssize_t got = recv(fd_, &in, sizeof in, MSG_DONTWAIT);
        if (got < 0 && errno == EINTR) continue;
        if (got == 0 || (got < 0 && errno != EAGAIN)) {  // the peer closed, or the interface went away
            down_ = true;
            return BusResult::Down;
        }
        if (got < 0) {
            if (wait_->Now() >= deadline) return BusResult::TimedOut;
            pollfd readable{fd_, POLLIN, 0};
            if (wait_->Wait(&readable, 1, deadline) < 0) {
                down_ = true;
                return BusResult::Down;
            }
            continue;
        }
        // A frame passed over still counts against the deadline: a busy bus never runs dry.
        if (got != static_cast<ssize_t>(sizeof in)) {  // not a classic frame
            if (passOver()) return BusResult::TimedOut;
            continue;
        }
        switch (KindOf(in.can_id)) {
        case FrameKind::Data:
            frame.id = in.can_id & CAN_SFF_MASK;
            frame.len = std::min(in.len, kMaxData);
            frame.data = {};
            std::memcpy(frame.data.data(), in.data, frame.len);
            awaitingAck_ = false;  // someone on the bus is there to acknowledge
            return BusResult::Ok;
        case FrameKind::BusOff:
            down_ = true;
            return BusResult::Down;
        case FrameKind::NoAck:
            // Counts only for a caller waiting on the frame it sent. Error frames queued before,
            // read by a poll for what is already waiting (the drain before a request), are stale.
            if (deadline > wait_->Now() && awaitingAck_.exchange(false)) return BusResult::TimedOut;
            break;
        case FrameKind::Skipped:
            break;
        }
        if (passOver()) return BusResult::TimedOut;
    }
}

size_t SocketCanTransport::Waiting() {
    // The kernel does not count a CAN socket's queue; it cannot hold more frames than its buffer.
    int bytes = 0;
    socklen_t length = sizeof bytes;
    if (getsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &bytes, &length) != 0 || bytes <= 0) return kFallbackQueue;
    return static_cast<size_t>(bytes) / sizeof(can_frame);
}

}  // namespace halbrik::can
