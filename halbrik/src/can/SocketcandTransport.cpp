/*
 * Speaks socketcand's text protocol over a TCP connection. Open connects and performs the
 * handshake before handing out a transport, so Send and Receive can assume raw mode. Incoming
 * bytes go from Read into the parser, and Expect and Receive take events from its queue; outgoing
 * commands go through Write. A broken connection sets down_, which is not cleared again, so later
 * sends and receives fail at once.
 */
#include "can/SocketcandTransport.h"

#include <cstdio>

#include "Halbrik.h"
#include "can/TcpConnect.h"

namespace halbrik::can {

OpenedBus SocketcandTransport::Open(const std::string& host, uint16_t port, const std::string& channel,
                                    std::shared_ptr<IoWait> wait, BusTime limit) {
    // One deadline covers the connection and the whole handshake, so a slow step leaves less time
    // for the next.
    const BusTime deadline = wait->Now() + limit;
    const SocketHandle fd = TcpConnect(host, port, *wait, deadline);
    if (fd == kNoSocket) return {HALBRIK_BUS_UNAVAILABLE, nullptr};
    // The transport owns the socket from here on, so a failed handshake closes it through the
    // destructor.
    auto transport = std::make_unique<SocketcandTransport>(fd, std::move(wait));
    if (!transport->Handshake(channel, deadline)) return {HALBRIK_BUS_UNAVAILABLE, nullptr};
    return {HALBRIK_OK, std::move(transport)};
}

SocketcandTransport::SocketcandTransport(SocketHandle fd, std::shared_ptr<IoWait> wait)
    : fd_(fd), wait_(std::move(wait)) {}

SocketcandTransport::~SocketcandTransport() { CloseSocket(fd_); }

BusTime SocketcandTransport::Now() { return wait_->Now(); }

// Each command waits for the reply to the one before, and the first failure stops the chain.
// Frames that arrive right behind the last reply stay queued in the parser for the first Receive.
bool SocketcandTransport::Handshake(const std::string& channel, BusTime deadline) {
    return Expect(SocketcandEvent::Kind::Hi, deadline) &&
           Write("< open " + channel + " >", deadline) == BusResult::Ok &&
           Expect(SocketcandEvent::Kind::Ok, deadline) && Write("< rawmode >", deadline) == BusResult::Ok &&
           Expect(SocketcandEvent::Kind::Ok, deadline);
}

bool SocketcandTransport::Expect(SocketcandEvent::Kind kind, BusTime deadline) {
    for (;;) {
        SocketcandEvent event;
        while (parser_.Next(event)) {
            if (event.kind == kind) return true;
            // Only elements of kind Other are passed over; a refusal, or a known reply out of
            // turn, fails the handshake at once.
            if (event.kind != SocketcandEvent::Kind::Other) return false;
        }
        // A server that keeps talking without answering must not stretch the limit.
        if (Read(deadline) != BusResult::Ok || wait_->Now() >= deadline) return false;
    }
}

BusResult SocketcandTransport::Send(const CanFrame& frame, BusTime deadline) {
    if (down_) return BusResult::Down;
    // The longest line for 8 data bytes, such as one that starts with < send 7FF 8, takes 38
    // characters and fits. Identifier 0x601 with bytes 40 and 00 gives < send 601 2 40 00 >.
    char line[64];
    int used = std::snprintf(line, sizeof line, "< send %03X %u", frame.id & 0x7FFu, unsigned{frame.len});
    for (uint8_t i = 0; i < frame.len && i < kMaxData; ++i) {
        used += std::snprintf(line + used, sizeof line - static_cast<size_t>(used), " %02X", unsigned{frame.data[i]});
    }
    std::snprintf(line + used, sizeof line - static_cast<size_t>(used), " >");
    // Ok means the socket took the whole line, not that a node on the bus acknowledged the frame.
    return Write(line, deadline);
}

BusResult SocketcandTransport::Receive(CanFrame& frame, BusTime deadline) {
    for (bool first = true;; first = false) {
        if (down_) return BusResult::Down;
        SocketcandEvent event;
        // Replies and other elements are dropped here, so a refused send does not show up in
        // Receive.
        while (parser_.Next(event)) {
            if (event.kind == SocketcandEvent::Kind::Frame) {
                frame = event.frame;
                return BusResult::Ok;
            }
        }
        // Bytes that held no frame for the master count against the deadline: a gateway that
        // never falls silent cannot hold the wait past it. The first read always happens, so
        // that a deadline already passed still takes what is waiting.
        if (!first && wait_->Now() >= deadline) return BusResult::TimedOut;
        if (const BusResult read = Read(deadline); read != BusResult::Ok) return read;
    }
}

size_t SocketcandTransport::Waiting() {
    // Each frame line takes at least this many bytes, `< frame 0 0 >`.
    constexpr size_t kShortestFrame = 13;
    // Queued elements count whatever their kind, and unread bytes are divided by the shortest
    // frame: 130 bytes count as 10.
    return parser_.Queued() + BytesWaiting(fd_) / kShortestFrame;
}

BusResult SocketcandTransport::Write(const std::string& line, BusTime deadline) {
    size_t sent = 0;
    while (sent < line.size()) {
        const Transfer out = SendSome(fd_, line.data() + sent, line.size() - sent);
        if (out.result == Transfer::Result::Moved && out.bytes > 0) {
            sent += out.bytes;
            continue;
        }
        if (out.result == Transfer::Result::Interrupted) continue;
        if (out.result != Transfer::Result::WouldBlock && out.result != Transfer::Result::Moved) {
            down_ = true;
            return BusResult::Down;
        }
        // The socket has no room, or took nothing: wait until it is writable, then go on from the
        // first unsent byte.
        pollfd writable{fd_, POLLOUT, 0};
        if (wait_->Now() >= deadline || wait_->Wait(&writable, 1, deadline) < 0) {
            // Half a line on the wire would garble every later one.
            if (sent > 0) down_ = true;
            // With nothing sent yet the stream is still intact, so a timeout leaves the connection
            // usable for another try.
            return sent > 0 ? BusResult::Down : BusResult::TimedOut;
        }
    }
    return BusResult::Ok;
}

// Returns after one successful read, which may complete no element or several; callers look in the
// parser and call again if needed. The socket is tried before the deadline is checked, so bytes
// already there are taken even when it has passed.
BusResult SocketcandTransport::Read(BusTime deadline) {
    for (;;) {
        char buffer[4096];
        const Transfer in = ReceiveSome(fd_, buffer, sizeof buffer);
        if (in.result == Transfer::Result::Moved) {
            parser_.Feed(std::string_view(buffer, in.bytes));
            return BusResult::Ok;
        }
        if (in.result == Transfer::Result::Interrupted) continue;
        if (in.result != Transfer::Result::WouldBlock) {  // the server closed, or the connection broke
            down_ = true;
            return BusResult::Down;
        }
        if (wait_->Now() >= deadline) return BusResult::TimedOut;
        pollfd readable{fd_, POLLIN, 0};
        if (wait_->Wait(&readable, 1, deadline) < 0) {
            down_ = true;
            return BusResult::Down;
        }
    }
}

}  // namespace halbrik::can
