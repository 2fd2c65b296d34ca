#include "SdoClient.h"

#include <algorithm>

#include "SdoAbort.h"
#include "SdoFrames.h"
#include "can/NmtFrame.h"

namespace halbrik::sdo {

namespace {

constexpr auto kDefaultTimeout = std::chrono::milliseconds(1000);

uint32_t RequestId(uint8_t node) { return kRequestBase + node; }

bool Names(const can::CanFrame& frame, uint16_t index, uint8_t subIndex) {
    return IndexOf(frame) == index && SubIndexOf(frame) == subIndex;
}

AccessResult Result(Outcome outcome, uint32_t abortCode = 0) { return {outcome, abortCode}; }

}  // namespace

SdoClient::SdoClient(can::ICanTransport& bus) : bus_(bus) { timeouts_.fill(kDefaultTimeout); }

void SdoClient::SetTimeout(uint8_t node, std::chrono::milliseconds timeout) {
    if (node < timeouts_.size()) timeouts_[node] = timeout;
}

SdoClient::Transfer SdoClient::Start(uint8_t node, uint16_t index, uint8_t subIndex, size_t size) {
    if (node == 0 || node >= timeouts_.size()) return {node, index, subIndex, bus_.Now()};
    const auto segments = static_cast<can::BusTime::rep>((size + kSegmentBytes - 1) / kSegmentBytes);
    return {node, index, subIndex, bus_.Now() + (segments + 1) * timeouts_[node]};
}

// One request's wait: the time-out, cut short by the transfer's bound.
can::BusTime SdoClient::WaitUntil(const Transfer& t) { return std::min(bus_.Now() + timeouts_[t.node], t.deadline); }

// Frames that were waiting before the request goes out cannot be its response. Only those are
// taken: frames that keep coming in meanwhile cannot hold the request back.
AccessResult SdoClient::Begin(const Transfer& t) {
    if (t.node == 0 || t.node >= timeouts_.size()) return Result(Outcome::NotSent);
    can::CanFrame stale;
    for (size_t waiting = bus_.Waiting(); waiting > 0; --waiting) {
        if (bus_.Now() >= t.deadline) return Result(Outcome::NotSent);
        switch (bus_.Receive(stale, bus_.Now())) {
            case can::BusResult::Ok: continue;
            case can::BusResult::TimedOut: return Result(Outcome::Ok);
            case can::BusResult::Down: return Result(Outcome::BusDown);
        }
    }
    return Result(Outcome::Ok);
}

AccessResult SdoClient::Fail(const Transfer& t, Outcome outcome, uint32_t abortCode) {
    // Tell the server the transfer is over; whether this frame gets out changes nothing here.
    const can::BusTime deadline = bus_.Now() + timeouts_[t.node];
    if (bus_.Send(AbortFrame(RequestId(t.node), t.index, t.subIndex, abortCode), deadline) == can::BusResult::Down)
        return Result(Outcome::BusDown);
    return Result(outcome, outcome == Outcome::ProtocolError ? abortCode : 0);
}

AccessResult SdoClient::Request(const Transfer& t, const can::CanFrame& request, Expect expect,
                                can::CanFrame& response) {
    switch (bus_.Send(request, WaitUntil(t))) {
        case can::BusResult::Ok: break;
        case can::BusResult::TimedOut: return Result(Outcome::NotSent);
        case can::BusResult::Down: return Result(Outcome::BusDown);
    }
    return Await(t, expect, response);
}

AccessResult SdoClient::Await(const Transfer& t, Expect expect, can::CanFrame& response) {
    const uint32_t responseId = kResponseBase + t.node;
    const can::BusTime deadline = WaitUntil(t);
    Command wanted = Command::UploadInitiate;
    switch (expect) {
        case Expect::UploadInitiate: wanted = Command::UploadInitiate; break;
        case Expect::DownloadInitiate: wanted = Command::UploadSegment; break;  // a download initiate response
        case Expect::UploadSegment: wanted = Command::Segment; break;
        case Expect::DownloadSegment: wanted = Command::DownloadInitiate; break;  // a download segment response
    }
    // Initiate answers carry the object; segment answers do not.
    const bool initiate = expect == Expect::UploadInitiate || expect == Expect::DownloadInitiate;
    // Checked on every frame, taken or passed over: a bus that keeps talking cannot hold the wait.
    for (bool first = true;; first = false) {
        if (!first && bus_.Now() >= deadline) return Fail(t, Outcome::NoAnswer, kTimedOut);
        can::CanFrame frame;
        switch (bus_.Receive(frame, deadline)) {
            case can::BusResult::Ok: break;
            case can::BusResult::TimedOut: return Fail(t, Outcome::NoAnswer, kTimedOut);
            case can::BusResult::Down: return Result(Outcome::BusDown);
        }
        if (frame.id != responseId) continue;
        if (frame.len != kFrameBytes || IsUnknownCommand(frame.data[0]))
            return Fail(t, Outcome::ProtocolError, kBadCommand);
        const Command command = CommandOf(frame);
        const bool names = Names(frame, t.index, t.subIndex);
        if (command == Command::Abort) {
            if (names) return Result(Outcome::Aborted, Data32Of(frame));
            continue;
        }
        if (command == wanted && (names || !initiate)) {
            response = frame;
            return Result(Outcome::Ok);
        }
        // The node answers this transfer out of turn (a block transfer, the other direction, the
        // wrong phase): waiting on would only run out the time-out. A segment answer of the other
        // direction names no object, but the node has no other segmented transfer under way.
        const bool segmentAnswer = command == Command::Segment || command == Command::DownloadInitiate;
        if (names || (!initiate && segmentAnswer)) return Fail(t, Outcome::ProtocolError, kBadCommand);
    }
}

AccessResult SdoClient::Upload(uint8_t node, uint16_t index, uint8_t subIndex, std::vector<uint8_t>& data,
                               size_t maxSize) {
    maxSize = std::min(maxSize, kMaxUpload);
    const Transfer t = Start(node, index, subIndex, maxSize);
    data.clear();
    if (AccessResult r = Begin(t); !r.Ok()) return r;
    can::CanFrame response;
    const auto request = SdoFrame(RequestId(node), CommandByte(Command::UploadInitiate), index, subIndex, 0);
    if (AccessResult r = Request(t, request, Expect::UploadInitiate, response); !r.Ok()) return r;
    const uint8_t byte0 = response.data[0];
    if ((byte0 & kExpedited) != 0) {
        const size_t size = (byte0 & kSizeGiven) != 0 ? 4u - ((byte0 >> 2) & 3u) : std::min<size_t>(4, maxSize);
        if (size > maxSize) return Fail(t, Outcome::ProtocolError, kLengthTooHigh);
        data.assign(response.data.begin() + 4, response.data.begin() + 4 + static_cast<std::ptrdiff_t>(size));
        return Result(Outcome::Ok);
    }
    const bool sizeGiven = (byte0 & kSizeGiven) != 0;
    const uint32_t size = Data32Of(response);
    if (sizeGiven && size > kMaxUpload) return Fail(t, Outcome::ProtocolError, kOutOfMemory);
    if (sizeGiven && size > maxSize) return Fail(t, Outcome::ProtocolError, kLengthTooHigh);
    // More than indicated, or than the caller has room for, is too long; more than any upload
    // takes, with no size indicated, is more than the client keeps.
    const uint32_t tooLong = sizeGiven || maxSize < kMaxUpload ? kLengthTooHigh : kOutOfMemory;
    if (AccessResult r = UploadSegments(t, data, sizeGiven ? size : maxSize, tooLong); !r.Ok()) return r;
    if (sizeGiven && data.size() != size) return Fail(t, Outcome::ProtocolError, kLengthTooLow);
    return Result(Outcome::Ok);
}

AccessResult SdoClient::UploadSegments(const Transfer& t, std::vector<uint8_t>& data, size_t limit,
                                       uint32_t tooLong) {
    uint8_t toggle = 0;
    for (;;) {
        can::CanFrame segment;
        const auto request =
            SdoFrame(RequestId(t.node), CommandByte(Command::UploadSegment) | toggle, 0, 0, 0);
        if (AccessResult r = Request(t, request, Expect::UploadSegment, segment); !r.Ok()) return r;
        const uint8_t byte0 = segment.data[0];
        if ((byte0 & kToggle) != toggle) return Fail(t, Outcome::ProtocolError, kToggleNotAlternated);
        const size_t bytes = kSegmentBytes - ((byte0 >> 1) & 7u);
        const bool last = (byte0 & kLastSegment) != 0;
        // A segment that brings nothing and is not the last would keep the transfer going for ever.
        if (bytes == 0 && !last) return Fail(t, Outcome::ProtocolError, kBadCommand);
        if (data.size() + bytes > limit) return Fail(t, Outcome::ProtocolError, tooLong);
        data.insert(data.end(), segment.data.begin() + 1, segment.data.begin() + 1 + static_cast<std::ptrdiff_t>(bytes));
        if (last) return Result(Outcome::Ok);
        toggle ^= kToggle;
    }
}

AccessResult SdoClient::Download(uint8_t node, uint16_t index, uint8_t subIndex, std::span<const uint8_t> data) {
    const bool expedited = !data.empty() && data.size() <= 4;
    const Transfer t = Start(node, index, subIndex, expedited ? 0 : data.size());
    if (AccessResult r = Begin(t); !r.Ok()) return r;
    can::CanFrame response;
    if (expedited) {
        const auto unused = static_cast<uint8_t>(4 - data.size());
        auto request = SdoFrame(RequestId(node),
                                CommandByte(Command::DownloadInitiate) | kExpedited | kSizeGiven | unused << 2,
                                index, subIndex, 0);
        std::copy(data.begin(), data.end(), request.data.begin() + 4);
        return Request(t, request, Expect::DownloadInitiate, response);
    }
    const auto request = SdoFrame(RequestId(node), CommandByte(Command::DownloadInitiate) | kSizeGiven, index,
                                  subIndex, static_cast<uint32_t>(data.size()));
    if (AccessResult r = Request(t, request, Expect::DownloadInitiate, response); !r.Ok()) return r;
    return DownloadSegments(t, data);
}

AccessResult SdoClient::DownloadSegments(const Transfer& t, std::span<const uint8_t> data) {
    uint8_t toggle = 0;
    size_t sent = 0;
    do {
        const size_t bytes = std::min<size_t>(kSegmentBytes, data.size() - sent);
        const bool last = sent + bytes == data.size();
        can::CanFrame segment;
        segment.id = RequestId(t.node);
        segment.len = kFrameBytes;
        segment.data[0] = static_cast<uint8_t>(toggle | (kSegmentBytes - bytes) << 1 | (last ? kLastSegment : 0));
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(sent), bytes, segment.data.begin() + 1);
        can::CanFrame response;
        if (AccessResult r = Request(t, segment, Expect::DownloadSegment, response); !r.Ok()) return r;
        if ((response.data[0] & kToggle) != toggle) return Fail(t, Outcome::ProtocolError, kToggleNotAlternated);
        sent += bytes;
        toggle ^= kToggle;
    } while (sent < data.size());
    return Result(Outcome::Ok);
}

AccessResult SdoClient::Read(uint8_t node, uint16_t index, uint8_t subIndex, uint32_t& value) {
    // A parameter the master reads is 1 to 4 bytes; anything else is not the object it asked for.
    if (AccessResult r = Upload(node, index, subIndex, buffer_, 4); !r.Ok()) return r;
    if (buffer_.empty()) return Fail({node, index, subIndex, bus_.Now()}, Outcome::ProtocolError, kLengthMismatch);
    value = 0;
    for (size_t i = 0; i < buffer_.size(); ++i) value |= uint32_t{buffer_[i]} << (8 * i);
    return Result(Outcome::Ok);
}

AccessResult SdoClient::Write(uint8_t node, uint16_t index, uint8_t subIndex, uint32_t value, uint8_t size) {
    const std::array<uint8_t, 4> bytes{static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                                       static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return Download(node, index, subIndex, std::span<const uint8_t>(bytes.data(), std::clamp<uint8_t>(size, 1, 4)));
}

Outcome SdoClient::SendNmt(uint8_t command, uint8_t node) {
    switch (bus_.Send(can::NmtFrame(command, node), bus_.Now() + kDefaultTimeout)) {
        case can::BusResult::Ok: return Outcome::Ok;
        case can::BusResult::TimedOut: return Outcome::NotSent;
        case can::BusResult::Down: return Outcome::BusDown;
    }
    return Outcome::BusDown;
}

}  // namespace halbrik::sdo
