#include "SdoClient.h"

#include <algorithm>
#include <optional>

#include "SdoAbort.h"
#include "SdoFrames.h"
#include "can/NmtFrame.h"

namespace halbrik::sdo {

namespace {

constexpr auto kDefaultTimeout = std::chrono::milliseconds(1000);
constexpr size_t kNodes = 128;

uint32_t RequestId(uint8_t node) { return kRequestBase + node; }

bool Names(const can::CanFrame& frame, uint16_t index, uint8_t subIndex) {
    return IndexOf(frame) == index && SubIndexOf(frame) == subIndex;
}

AccessResult Result(Outcome outcome, uint32_t abortCode = 0) { return {outcome, abortCode}; }

can::CanFrame UploadRequest(uint8_t node, uint16_t index, uint8_t subIndex) {
    return SdoFrame(RequestId(node), CommandByte(Command::UploadInitiate), index, subIndex, 0);
}

uint32_t LittleEndian(const std::vector<uint8_t>& bytes) {
    uint32_t value = 0;
    for (size_t i = 0; i < bytes.size() && i < 4; ++i) value |= uint32_t{bytes[i]} << (8 * i);
    return value;
}

// The client's side of one upload, answer by answer: the blocking upload and ReadMany both drive it.
class UploadSteps {
public:
    enum class Next : uint8_t { Done, Segment, Broken };

    UploadSteps(std::vector<uint8_t>& data, size_t maxSize) : data_(data), maxSize_(maxSize) { data_.clear(); }

    Next OnInitiate(const can::CanFrame& response) {
        const uint8_t byte0 = response.data[0];
        if ((byte0 & kExpedited) != 0) {
            const size_t size = (byte0 & kSizeGiven) != 0 ? 4u - ((byte0 >> 2) & 3u) : std::min<size_t>(4, maxSize_);
            if (size > maxSize_) return Broken(kLengthTooHigh);
            data_.assign(response.data.begin() + 4, response.data.begin() + 4 + static_cast<std::ptrdiff_t>(size));
            return Next::Done;
        }
        sizeGiven_ = (byte0 & kSizeGiven) != 0;
        size_ = Data32Of(response);
        if (sizeGiven_ && size_ > SdoClient::kMaxUpload) return Broken(kOutOfMemory);
        if (sizeGiven_ && size_ > maxSize_) return Broken(kLengthTooHigh);
        limit_ = sizeGiven_ ? size_ : maxSize_;
        // More than indicated, or than the caller has room for, is too long; more than any upload
        // takes, with no size indicated, is more than the client keeps.
        tooLong_ = sizeGiven_ || maxSize_ < SdoClient::kMaxUpload ? kLengthTooHigh : kOutOfMemory;
        return Next::Segment;
    }

    Next OnSegment(const can::CanFrame& segment) {
        const uint8_t byte0 = segment.data[0];
        if ((byte0 & kToggle) != toggle_) return Broken(kToggleNotAlternated);
        const size_t bytes = kSegmentBytes - ((byte0 >> 1) & 7u);
        const bool last = (byte0 & kLastSegment) != 0;
        // A segment that brings nothing and is not the last would keep the transfer going for ever.
        if (bytes == 0 && !last) return Broken(kBadCommand);
        if (data_.size() + bytes > limit_) return Broken(tooLong_);
        data_.insert(data_.end(), segment.data.begin() + 1, segment.data.begin() + 1 + static_cast<std::ptrdiff_t>(bytes));
        if (!last) {
            toggle_ ^= kToggle;
            return Next::Segment;
        }
        if (sizeGiven_ && data_.size() != size_) return Broken(kLengthTooLow);
        return Next::Done;
    }

    can::CanFrame SegmentRequest(uint8_t node) const {
        return SdoFrame(RequestId(node), CommandByte(Command::UploadSegment) | toggle_, 0, 0, 0);
    }
    uint32_t AbortCode() const { return abortCode_; }

private:
    Next Broken(uint32_t code) {
        abortCode_ = code;
        return Next::Broken;
    }

    std::vector<uint8_t>& data_;
    size_t maxSize_;
    bool sizeGiven_ = false;
    uint32_t size_ = 0;
    size_t limit_ = 0;
    uint32_t tooLong_ = kOutOfMemory;
    uint8_t toggle_ = 0;
    uint32_t abortCode_ = 0;
};

}  // namespace

SdoClient::SdoClient(can::ICanTransport& bus) : dispatcher_(bus) {
    for (auto& timeout : timeouts_) timeout = can::BusTime(kDefaultTimeout).count();
}

void SdoClient::SetTimeout(uint8_t node, std::chrono::milliseconds timeout) {
    if (node < timeouts_.size()) timeouts_[node] = can::BusTime(timeout).count();
}

can::BusTime SdoClient::TimeoutOf(uint8_t node) const {
    return node < timeouts_.size() ? can::BusTime(timeouts_[node].load()) : can::BusTime(kDefaultTimeout);
}

SdoClient::Transfer SdoClient::Start(ReceiveDispatcher::Mailbox& box, uint8_t node, uint16_t index, uint8_t subIndex,
                                     size_t size, can::BusTime timeout) {
    const can::BusTime now = dispatcher_.Now();
    if (node == 0 || node >= kNodes) return {node, index, subIndex, now, timeout, {}, &box};
    const auto segments = static_cast<can::BusTime::rep>((size + kSegmentBytes - 1) / kSegmentBytes);
    const can::BusTime length = (segments + 1) * timeout;
    return {node, index, subIndex, now + length, timeout, length, &box};
}

// One request's wait: the time-out, cut short by the transfer's bound.
can::BusTime SdoClient::WaitUntil(const Transfer& t) { return std::min(dispatcher_.Now() + t.timeout, t.deadline); }

// The node's answers are the transfer's until it ends, and its bound runs from then. Frames that
// were waiting before the request goes out cannot be its response. Only those are taken: frames
// that keep coming in meanwhile cannot hold the request back.
AccessResult SdoClient::Begin(Transfer& t) {
    if (t.node == 0 || t.node >= kNodes) return Result(Outcome::NotSent);
    if (!dispatcher_.Open(*t.box, t.node, t.deadline)) return Result(Outcome::NotSent);
    switch (dispatcher_.ReadWaiting(t.deadline)) {
        case can::BusResult::Ok: break;
        case can::BusResult::TimedOut: return Result(Outcome::NotSent);
        case can::BusResult::Down: return Result(Outcome::BusDown);
    }
    dispatcher_.Discard(*t.box);
    t.deadline = dispatcher_.Now() + t.length;
    return Result(Outcome::Ok);
}

AccessResult SdoClient::Fail(const Transfer& t, Outcome outcome, uint32_t abortCode) {
    // Tell the server the transfer is over; whether this frame gets out changes nothing here.
    const can::BusTime deadline = dispatcher_.Now() + t.timeout;
    if (dispatcher_.Send(AbortFrame(RequestId(t.node), t.index, t.subIndex, abortCode), deadline) ==
        can::BusResult::Down)
        return Result(Outcome::BusDown);
    return Result(outcome, outcome == Outcome::ProtocolError ? abortCode : 0);
}

AccessResult SdoClient::Request(const Transfer& t, const can::CanFrame& request, Expect expect,
                                can::CanFrame& response) {
    switch (dispatcher_.Send(request, WaitUntil(t))) {
        case can::BusResult::Ok: break;
        case can::BusResult::TimedOut: return Result(Outcome::NotSent);
        case can::BusResult::Down: return Result(Outcome::BusDown);
    }
    return Await(t, expect, response);
}

SdoClient::Verdict SdoClient::Judge(const can::CanFrame& frame, uint16_t index, uint8_t subIndex, Expect expect,
                                    uint32_t& code) {
    code = kBadCommand;
    if (frame.len != kFrameBytes || IsUnknownCommand(frame.data[0])) return Verdict::Broken;
    Command wanted = Command::UploadInitiate;
    switch (expect) {
        case Expect::UploadInitiate: wanted = Command::UploadInitiate; break;
        case Expect::DownloadInitiate: wanted = Command::UploadSegment; break;  // a download initiate response
        case Expect::UploadSegment: wanted = Command::Segment; break;
        case Expect::DownloadSegment: wanted = Command::DownloadInitiate; break;  // a download segment response
    }
    // Initiate answers carry the object; segment answers do not.
    const bool initiate = expect == Expect::UploadInitiate || expect == Expect::DownloadInitiate;
    const Command command = CommandOf(frame);
    const bool names = Names(frame, index, subIndex);
    if (command == Command::Abort) {
        // Between segments the node has no other transfer under way: its abort is this one's,
        // whatever object it names (some servers name none there). Before, it may be a late
        // abort of an earlier transfer.
        code = Data32Of(frame);
        return names || !initiate ? Verdict::Aborted : Verdict::PassOver;
    }
    if (command == wanted && (names || !initiate)) return Verdict::Take;
    // The node answers this transfer out of turn (a block transfer, the other direction, the
    // wrong phase): waiting on would only run out the time-out. A segment answer of the other
    // direction names no object, but the node has no other segmented transfer under way.
    const bool segmentAnswer = command == Command::Segment || command == Command::DownloadInitiate;
    return names || (!initiate && segmentAnswer) ? Verdict::Broken : Verdict::PassOver;
}

AccessResult SdoClient::Await(const Transfer& t, Expect expect, can::CanFrame& response) {
    const can::BusTime deadline = WaitUntil(t);
    // Checked on every frame, taken or passed over: a node that keeps talking cannot hold the wait.
    for (bool first = true;; first = false) {
        if (!first && dispatcher_.Now() >= deadline) return Fail(t, Outcome::NoAnswer, kTimedOut);
        can::CanFrame frame;
        switch (dispatcher_.Next(*t.box, frame, deadline)) {
            case can::BusResult::Ok: break;
            case can::BusResult::TimedOut: return Fail(t, Outcome::NoAnswer, kTimedOut);
            case can::BusResult::Down: return Result(Outcome::BusDown);
        }
        uint32_t code = 0;
        switch (Judge(frame, t.index, t.subIndex, expect, code)) {
            case Verdict::PassOver: continue;
            case Verdict::Take: response = frame; return Result(Outcome::Ok);
            case Verdict::Aborted: return Result(Outcome::Aborted, code);
            case Verdict::Broken: return Fail(t, Outcome::ProtocolError, code);
        }
    }
}

AccessResult SdoClient::Upload(uint8_t node, uint16_t index, uint8_t subIndex, std::vector<uint8_t>& data,
                               size_t maxSize) {
    maxSize = std::min(maxSize, kMaxUpload);
    ReceiveDispatcher::Mailbox box(dispatcher_);
    Transfer t = Start(box, node, index, subIndex, maxSize, TimeoutOf(node));
    UploadSteps steps(data, maxSize);
    if (AccessResult r = Begin(t); !r.Ok()) return r;
    can::CanFrame response;
    if (AccessResult r = Request(t, UploadRequest(node, index, subIndex), Expect::UploadInitiate, response); !r.Ok())
        return r;
    for (UploadSteps::Next next = steps.OnInitiate(response);; next = steps.OnSegment(response)) {
        if (next == UploadSteps::Next::Done) return Result(Outcome::Ok);
        if (next == UploadSteps::Next::Broken) return Fail(t, Outcome::ProtocolError, steps.AbortCode());
        if (AccessResult r = Request(t, steps.SegmentRequest(node), Expect::UploadSegment, response); !r.Ok())
            return r;
    }
}

AccessResult SdoClient::Download(uint8_t node, uint16_t index, uint8_t subIndex, std::span<const uint8_t> data) {
    const bool expedited = !data.empty() && data.size() <= 4;
    ReceiveDispatcher::Mailbox box(dispatcher_);
    Transfer t = Start(box, node, index, subIndex, expedited ? 0 : data.size(), TimeoutOf(node));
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
    // Runs at least once, so an empty value still sends one segment, with 0x0F in byte 0: 7 unused
    // bytes and the last-segment bit.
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
    std::vector<uint8_t> data;
    if (AccessResult r = Upload(node, index, subIndex, data, 4); !r.Ok()) return r;
    if (data.empty())
        return Fail({node, index, subIndex, dispatcher_.Now(), TimeoutOf(node), {}, nullptr}, Outcome::ProtocolError,
                    kLengthMismatch);
    value = LittleEndian(data);
    return Result(Outcome::Ok);
}

AccessResult SdoClient::Write(uint8_t node, uint16_t index, uint8_t subIndex, uint32_t value, uint8_t size) {
    const std::array<uint8_t, 4> bytes{static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                                       static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    // The clamp turns a size of 0 into 1 and sizes above 4 into 4, so the download is always
    // expedited. Bytes of `value` beyond the size are not sent.
    return Download(node, index, subIndex, std::span<const uint8_t>(bytes.data(), std::clamp<uint8_t>(size, 1, 4)));
}

Outcome SdoClient::SendNmt(uint8_t command, uint8_t node) {
    switch (dispatcher_.Send(can::NmtFrame(command, node), dispatcher_.Now() + kDefaultTimeout)) {
        case can::BusResult::Ok: return Outcome::Ok;
        case can::BusResult::TimedOut: return Outcome::NotSent;
        case can::BusResult::Down: return Outcome::BusDown;
    }
    return Outcome::BusDown;
}

// One node's part of ReadMany: its reads in order, one under way at a time.
struct SdoClient::NodeRun {
    uint8_t node = 0;
    std::vector<size_t> reads;  // into the caller's reads
    size_t next = 0;            // the read under way
    bool answered = false;      // the node has answered something in this batch
    bool segment = false;       // the read under way waits for a segment, not its initiate answer
    bool done = false;
    Transfer t{};
    can::BusTime waitUntil{0};
    std::vector<uint8_t> data;
    std::optional<UploadSteps> steps;
};

void SdoClient::ReadMany(std::span<ManyRead> reads, std::chrono::milliseconds timeoutMs) {
    const can::BusTime timeout = timeoutMs;
    for (ManyRead& read : reads) {
        read.result = Result(Outcome::NotSent);
        read.value = 0;
    }
    // Reserved, so that the runs stay where they are: each holds steps that point into its data.
    std::vector<NodeRun> runs;
    runs.reserve(kNodes);
    std::array<NodeRun*, kNodes> byNode{};
    for (size_t i = 0; i < reads.size(); ++i) {
        const uint8_t node = reads[i].node;
        if (node == 0 || node >= kNodes) continue;
        if (byNode[node] == nullptr) byNode[node] = &runs.emplace_back();
        byNode[node]->node = node;
        byNode[node]->reads.push_back(i);
    }
    ReceiveDispatcher::Mailbox box(dispatcher_);
    const can::BusTime openBy = dispatcher_.Now() + timeout;
    for (NodeRun& run : runs) {
        run.t.box = &box;
        run.done = !dispatcher_.Open(box, run.node, openBy);
    }
    switch (dispatcher_.ReadWaiting(openBy)) {
        case can::BusResult::Ok: break;
        case can::BusResult::TimedOut: return;
        case can::BusResult::Down:
            for (ManyRead& read : reads) read.result = Result(Outcome::BusDown);
            return;
    }
    dispatcher_.Discard(box);
    // The first requests wait for room on the bus at most a time-out after the last that went
    // out: a bus that takes no frame (its queue full, no node acknowledging) ends the batch in one
    // time-out, not one for each node, while a slow bus that takes them one by one gets them all.
    can::BusTime sendBy = dispatcher_.Now() + timeout;
    for (NodeRun& run : runs) {
        if (run.done) continue;
        SendNext(run, reads, timeout, sendBy);
        if (!run.done) sendBy = dispatcher_.Now() + timeout;
    }
    for (;;) {
        can::BusTime until = can::BusTime::max();
        for (const NodeRun& run : runs)
            if (!run.done) until = std::min(until, run.waitUntil);
        if (until == can::BusTime::max()) return;
        can::CanFrame frame;
        const auto take = [&] {
            if (NodeRun* run = byNode[frame.id - kResponseBase]; run != nullptr && !run->done)
                OnAnswer(*run, reads, frame, timeout);
        };
        can::BusResult got = dispatcher_.Next(box, frame, until);
        if (got == can::BusResult::Ok) take();
        if (got != can::BusResult::Down) {
            // Answers that came meanwhile came in time, however late this thread takes them: those
            // still in the transport too, as sending to many nodes on a slow bus takes a while.
            got = dispatcher_.ReadWaiting(can::BusTime::max());
            for (size_t n = 0; n < ReceiveDispatcher::kMostQueued * runs.size() && dispatcher_.Queued(box, frame); ++n)
                take();
        }
        const bool busDown = got == can::BusResult::Down;
        // Every frame, taken or passed over, counts against the waits: those that are over end now.
        const can::BusTime now = dispatcher_.Now();
        for (NodeRun& run : runs) {
            if (run.done) continue;
            if (busDown) {
                for (size_t i = run.next; i < run.reads.size(); ++i) reads[run.reads[i]].result = Result(Outcome::BusDown);
                run.done = true;
            } else if (now >= run.waitUntil) {
                // A node that never answered is taken as absent: an abort to it would only cost bus time.
                Finish(run, reads, run.answered ? Fail(run.t, Outcome::NoAnswer, kTimedOut) : Result(Outcome::NoAnswer),
                       timeout);
            }
        }
    }
}

void SdoClient::SendNext(NodeRun& run, std::span<ManyRead> reads, can::BusTime timeout, can::BusTime sendBy) {
    if (run.next >= run.reads.size()) {
        run.done = true;
        return;
    }
    const ManyRead& read = reads[run.reads[run.next]];
    run.t = Start(*run.t.box, run.node, read.index, read.subIndex, 4, timeout);
    run.steps.emplace(run.data, 4);
    run.segment = false;
    switch (dispatcher_.Send(UploadRequest(run.node, read.index, read.subIndex), std::min(WaitUntil(run.t), sendBy))) {
        case can::BusResult::Ok: run.waitUntil = WaitUntil(run.t); return;
        case can::BusResult::TimedOut: return Finish(run, reads, Result(Outcome::NotSent), timeout);
        case can::BusResult::Down: return Finish(run, reads, Result(Outcome::BusDown), timeout);
    }
}

// A read's end: the node's next read goes out after an answer, and nothing more after silence, a
// broken answer or a lost bus.
void SdoClient::Finish(NodeRun& run, std::span<ManyRead> reads, AccessResult result, can::BusTime timeout) {
    ManyRead& read = reads[run.reads[run.next]];
    read.result = result;
    if (result.Ok()) read.value = LittleEndian(run.data);
    if (!result.Ok() && result.outcome != Outcome::Aborted) {
        const Outcome rest = result.outcome == Outcome::BusDown ? Outcome::BusDown : Outcome::NotSent;
        for (size_t i = run.next + 1; i < run.reads.size(); ++i) reads[run.reads[i]].result = Result(rest);
        run.done = true;
        return;
    }
    ++run.next;
    SendNext(run, reads, timeout);
}

void SdoClient::OnAnswer(NodeRun& run, std::span<ManyRead> reads, const can::CanFrame& frame, can::BusTime timeout) {
    const ManyRead& read = reads[run.reads[run.next]];
    uint32_t code = 0;
    switch (Judge(frame, read.index, read.subIndex, run.segment ? Expect::UploadSegment : Expect::UploadInitiate,
                  code)) {
        case Verdict::PassOver: return;
        case Verdict::Take: break;
        case Verdict::Aborted: run.answered = true; return Finish(run, reads, Result(Outcome::Aborted, code), timeout);
        case Verdict::Broken:
            run.answered = true;
            return Finish(run, reads, Fail(run.t, Outcome::ProtocolError, code), timeout);
    }
    run.answered = true;
    switch (run.segment ? run.steps->OnSegment(frame) : run.steps->OnInitiate(frame)) {
        case UploadSteps::Next::Done:
            // A parameter read is 1 to 4 bytes, as Read has it.
            if (run.data.empty()) return Finish(run, reads, Fail(run.t, Outcome::ProtocolError, kLengthMismatch), timeout);
            return Finish(run, reads, Result(Outcome::Ok), timeout);
        case UploadSteps::Next::Broken:
            return Finish(run, reads, Fail(run.t, Outcome::ProtocolError, run.steps->AbortCode()), timeout);
        case UploadSteps::Next::Segment: break;
    }
    run.segment = true;
    switch (dispatcher_.Send(run.steps->SegmentRequest(run.node), WaitUntil(run.t))) {
        case can::BusResult::Ok: run.waitUntil = WaitUntil(run.t); return;
        case can::BusResult::TimedOut: return Finish(run, reads, Result(Outcome::NotSent), timeout);
        case can::BusResult::Down: return Finish(run, reads, Result(Outcome::BusDown), timeout);
    }
}

}  // namespace halbrik::sdo
