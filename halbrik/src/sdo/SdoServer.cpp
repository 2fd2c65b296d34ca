/*
 * Answers the SDO requests sent to one node by turning them into reads and writes of its object
 * dictionary. OnFrame filters and dispatches; Initiate either finishes an expedited transfer in
 * one exchange or opens a segmented one, which UploadSegment or DownloadSegment carries on frame
 * by frame. Both directions share one buffer, index, toggle and state, so a new initiate drops a
 * transfer in progress. An abort from either side returns the server to Idle.
 */
#include "SdoServer.h"

#include <algorithm>
#include <utility>

#include "SdoAbort.h"
#include "SdoFrames.h"

namespace halbrik::sdo {

namespace {

// The longest value a server takes in a download.
constexpr size_t kMaxValue = 65536;

}  // namespace

SdoServer::SdoServer(uint8_t node, IObjectDictionary& dictionary, Sender send)
    : node_(node), dictionary_(dictionary), send_(std::move(send)) {}

void SdoServer::Reply(uint8_t byte0, uint32_t data) {
    send_(SdoFrame(kResponseBase + node_, byte0, index_, subIndex_, data));
}

// Within a segmented transfer the abort names the object of the last initiate, since segment
// frames carry no index of their own.
void SdoServer::Abort(uint32_t code) {
    state_ = State::Idle;
    send_(AbortFrame(kResponseBase + node_, index_, subIndex_, code));
}

void SdoServer::OnFrame(const can::CanFrame& frame) {
    // Frames of another length are not SDO requests; servers pass them over.
    if (frame.id != kRequestBase + node_ || frame.len != kFrameBytes) return;
    switch (CommandOf(frame)) {
        case Command::DownloadInitiate:
        case Command::UploadInitiate: Initiate(frame); return;
        case Command::UploadSegment: UploadSegment(frame); return;
        case Command::Segment: DownloadSegment(frame); return;
        // The client's abort ends the transfer and gets no answer.
        case Command::Abort: state_ = State::Idle; return;
        // Block transfers and specifier 7 end here. The index is taken from this frame because
        // Initiate has not run for it.
        default:
            index_ = IndexOf(frame);
            subIndex_ = SubIndexOf(frame);
            Abort(kBadCommand);
            return;
    }
}

void SdoServer::Initiate(const can::CanFrame& request) {
    // Going Idle first means that a refused or expedited request leaves no older transfer open.
    state_ = State::Idle;
    index_ = IndexOf(request);
    subIndex_ = SubIndexOf(request);
    const uint8_t byte0 = request.data[0];
    if (CommandOf(request) == Command::UploadInitiate) {
        if (const uint32_t abort = dictionary_.Upload(index_, subIndex_, data_); abort != kOk) return Abort(abort);
        // An expedited answer carries 1 to 4 bytes; an empty value goes segmented, in one segment.
        if (!data_.empty() && data_.size() <= 4) {
            uint32_t value = 0;
            for (size_t i = 0; i < data_.size(); ++i) value |= uint32_t{data_[i]} << (8 * i);
            // Bits 2-3 count the unused data bytes: a 2-byte value leaves 2, so byte 0 is 0x40 |
            // 0x08 | 0x03 = 0x4B.
            const auto unused = static_cast<uint8_t>(4 - data_.size());
            return Reply(static_cast<uint8_t>(CommandByte(Command::UploadInitiate) | kExpedited | kSizeGiven |
                                              unused << 2),
                         value);
        }
        state_ = State::Uploading;
        offset_ = 0;
        toggle_ = 0;
        return Reply(CommandByte(Command::UploadInitiate) | kSizeGiven, static_cast<uint32_t>(data_.size()));
    }
    if ((byte0 & kExpedited) != 0) {
        const bool sizeGiven = (byte0 & kSizeGiven) != 0;
        // The reverse of the upload encoding: 0x2B has 2 in bits 2-3, so 2 bytes are taken. With
        // no size given all four are passed on, and the dictionary is told so.
        const size_t size = sizeGiven ? 4u - ((byte0 >> 2) & 3u) : 4u;
        const std::span<const uint8_t> value(request.data.data() + 4, size);
        if (const uint32_t abort = dictionary_.Download(index_, subIndex_, value, sizeGiven); abort != kOk)
            return Abort(abort);
        return Reply(CommandByte(Command::UploadSegment), 0);
    }
    state_ = State::Downloading;
    // 0 stands for no indicated length and turns off both length checks in DownloadSegment.
    expected_ = (byte0 & kSizeGiven) != 0 ? Data32Of(request) : 0;
    toggle_ = 0;
    data_.clear();
    Reply(CommandByte(Command::UploadSegment), 0);
}

void SdoServer::UploadSegment(const can::CanFrame& request) {
    if (state_ != State::Uploading) return Abort(kBadCommand);
    if ((request.data[0] & kToggle) != toggle_) return Abort(kToggleNotAlternated);
    const size_t bytes = std::min<size_t>(kSegmentBytes, data_.size() - offset_);
    const bool last = offset_ + bytes == data_.size();
    can::CanFrame segment;
    segment.id = kResponseBase + node_;
    segment.len = kFrameBytes;
    // A 10-byte value goes as 7 bytes under 0x00, then 3 under 0x10 | 4 << 1 | 1 = 0x19. An empty
    // value gives a single 0x0F.
    segment.data[0] = static_cast<uint8_t>(toggle_ | (kSegmentBytes - bytes) << 1 | (last ? kLastSegment : 0));
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(offset_), bytes, segment.data.begin() + 1);
    offset_ += bytes;
    toggle_ ^= kToggle;
    if (last) state_ = State::Idle;
    send_(segment);
}

void SdoServer::DownloadSegment(const can::CanFrame& request) {
    if (state_ != State::Downloading) return Abort(kBadCommand);
    const uint8_t byte0 = request.data[0];
    if ((byte0 & kToggle) != toggle_) return Abort(kToggleNotAlternated);
    const size_t bytes = kSegmentBytes - ((byte0 >> 1) & 7u);
    // More than the client indicated, or than any object holds, is refused at once.
    if (expected_ != 0 && data_.size() + bytes > expected_) return Abort(kLengthTooHigh);
    if (data_.size() + bytes > kMaxValue) return Abort(kOutOfMemory);
    data_.insert(data_.end(), request.data.begin() + 1, request.data.begin() + 1 + static_cast<std::ptrdiff_t>(bytes));
    // The answer echoes the toggle of the segment just taken, so it is built before the flip.
    const uint8_t answer = static_cast<uint8_t>(CommandByte(Command::DownloadInitiate) | toggle_);
    toggle_ ^= kToggle;
    if ((byte0 & kLastSegment) == 0) return send_(SdoFrame(kResponseBase + node_, answer, 0, 0, 0));
    state_ = State::Idle;
    if (expected_ != 0 && data_.size() != expected_) return Abort(kLengthTooLow);
    // The dictionary sees the value only now, complete, so a broken-off download writes nothing.
    if (const uint32_t abort = dictionary_.Download(index_, subIndex_, data_, true); abort != kOk)
        return Abort(abort);
    send_(SdoFrame(kResponseBase + node_, answer, 0, 0, 0));
}

}  // namespace halbrik::sdo
