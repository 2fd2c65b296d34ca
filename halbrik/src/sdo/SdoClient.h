// The master's SDO client (CiA 301): expedited and segmented upload and download with one server
// at a time over a CAN transport. A response counts only if it matches the transfer; frames of
// other nodes or naming other objects are passed over, and an answer of the node's that names the
// transfer's object but does not fit its phase is a protocol error. A whole transfer ends within
// (the segments the object's size allows + 1) time-outs, however the bus and the node behave.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "INmtSender.h"
#include "IObjectAccess.h"
#include "can/ICanTransport.h"

namespace halbrik::sdo {

class SdoClient final : public IObjectAccess, public INmtSender {
public:
    explicit SdoClient(can::ICanTransport& bus);

    void SetTimeout(uint8_t node, std::chrono::milliseconds timeout) override;
    AccessResult Read(uint8_t node, uint16_t index, uint8_t subIndex, uint32_t& value) override;
    AccessResult Write(uint8_t node, uint16_t index, uint8_t subIndex, uint32_t value, uint8_t size) override;
    // Waits for room on the bus for at most the default time-out: NMT has no node's time-out.
    Outcome SendNmt(uint8_t command, uint8_t node) override;

    // Whole values of any length: expedited up to 4 bytes, segmented beyond. An upload takes at
    // most `maxSize` bytes (the object's size, or the caller's room): a server that indicates or
    // sends more is aborted with 0x06070012, one that ends short of the size it indicated with
    // 0x06070013.
    AccessResult Upload(uint8_t node, uint16_t index, uint8_t subIndex, std::vector<uint8_t>& data,
                        size_t maxSize = kMaxUpload) override;
    AccessResult Download(uint8_t node, uint16_t index, uint8_t subIndex, std::span<const uint8_t> data) override;

    // The longest value an upload takes before the client gives up on it.
    static constexpr size_t kMaxUpload = 65536;

private:
    struct Transfer {
        uint8_t node;
        uint16_t index;
        uint8_t subIndex;
        can::BusTime deadline;  // for the whole transfer
    };
    // Which frames from the server end a wait: an initiate response that names the transfer's
    // object, or a segment response.
    enum class Expect : uint8_t { UploadInitiate, DownloadInitiate, UploadSegment, DownloadSegment };

    // The transfer's bound: one time-out for the initiate and one for each segment `size` needs.
    Transfer Start(uint8_t node, uint16_t index, uint8_t subIndex, size_t size);
    AccessResult Begin(const Transfer& t);
    can::BusTime WaitUntil(const Transfer& t);
    AccessResult Request(const Transfer& t, const can::CanFrame& request, Expect expect, can::CanFrame& response);
    AccessResult Await(const Transfer& t, Expect expect, can::CanFrame& response);
    AccessResult Fail(const Transfer& t, Outcome outcome, uint32_t abortCode);
    // `tooLong` is the abort code for a segment that would take the value past `limit`.
    AccessResult UploadSegments(const Transfer& t, std::vector<uint8_t>& data, size_t limit, uint32_t tooLong);
    AccessResult DownloadSegments(const Transfer& t, std::span<const uint8_t> data);

    can::ICanTransport& bus_;
    std::array<can::BusTime, 128> timeouts_;
    std::vector<uint8_t> buffer_;
};

}  // namespace halbrik::sdo
