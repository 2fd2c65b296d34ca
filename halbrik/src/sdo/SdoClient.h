// The master's SDO client (CiA 301): expedited and segmented upload and download over a CAN
// transport. A response counts only if it matches the transfer; frames of other nodes or naming
// other objects are passed over (between segments, though, the node's abort ends the transfer
// whatever it names), and an answer of the node's that names the transfer's object but does not
// fit its phase is a protocol error. A whole transfer ends within (the segments the
// object's size allows + 1) time-outs, however the bus and the node behave.
//
// Transfers with different nodes may run at once from several threads, each node's answers kept
// apart (ReceiveDispatcher); transfers with one node are one at a time, a second waiting for the
// first. ReadMany reads small objects of many nodes from one thread, all nodes at once.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "INmtSender.h"
#include "IObjectAccess.h"
#include "ReceiveDispatcher.h"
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

    // One read of ReadMany: an object of 1 to 4 bytes.
    struct ManyRead {
        uint8_t node = 0;
        uint16_t index = 0;
        uint8_t subIndex = 0;
        AccessResult result{Outcome::NotSent, 0};  // NotSent: not asked, its node failed before
        uint32_t value = 0;
    };
    // Reads each object as Read does, every node's first read sent at once and each node's next
    // sent as its answer comes, each request waiting `timeout`. A node that leaves a read
    // unanswered (or breaks the protocol) is asked nothing more; a node that never answered gets
    // no abort, as it showed no sign of being there. A bus that takes no request for a time-out
    // ends the batch: the requests not yet out are not sent. Reads of one node keep their order. Nodes
    // must be 1 to 127; the caller keeps other transfers off them meanwhile.
    void ReadMany(std::span<ManyRead> reads, std::chrono::milliseconds timeout);

private:
    struct Transfer {
        uint8_t node;
        uint16_t index;
        uint8_t subIndex;
        can::BusTime deadline;  // for the whole transfer
        can::BusTime timeout;   // for each request's answer
        can::BusTime length;    // of the whole transfer, from when it holds its node's answers
        ReceiveDispatcher::Mailbox* box;
    };
    struct NodeRun;
    // Which frames from the server end a wait: an initiate response that names the transfer's
    // object, or a segment response.
    enum class Expect : uint8_t { UploadInitiate, DownloadInitiate, UploadSegment, DownloadSegment };
    // What an answer of the transfer's node means: not this transfer's, its answer, the node's
    // abort of it, or a break of the protocol (with the abort code to send).
    enum class Verdict : uint8_t { PassOver, Take, Aborted, Broken };
    static Verdict Judge(const can::CanFrame& frame, uint16_t index, uint8_t subIndex, Expect expect,
                         uint32_t& code);

    // The transfer's bound: one time-out for the initiate and one for each segment `size` needs.
    Transfer Start(ReceiveDispatcher::Mailbox& box, uint8_t node, uint16_t index, uint8_t subIndex, size_t size,
                   can::BusTime timeout);
    can::BusTime TimeoutOf(uint8_t node) const;
    AccessResult Begin(Transfer& t);
    can::BusTime WaitUntil(const Transfer& t);
    AccessResult Request(const Transfer& t, const can::CanFrame& request, Expect expect, can::CanFrame& response);
    AccessResult Await(const Transfer& t, Expect expect, can::CanFrame& response);
    AccessResult Fail(const Transfer& t, Outcome outcome, uint32_t abortCode);
    AccessResult DownloadSegments(const Transfer& t, std::span<const uint8_t> data);
    // ReadMany's steps for one node.
    // `sendBy` bounds the wait for room to send: the first requests share one.
    void SendNext(NodeRun& run, std::span<ManyRead> reads, can::BusTime timeout,
                  can::BusTime sendBy = can::BusTime::max());
    void Finish(NodeRun& run, std::span<ManyRead> reads, AccessResult result, can::BusTime timeout);
    void OnAnswer(NodeRun& run, std::span<ManyRead> reads, const can::CanFrame& frame, can::BusTime timeout);

    ReceiveDispatcher dispatcher_;
    std::array<std::atomic<can::BusTime::rep>, 128> timeouts_;  // set while other nodes' transfers run
};

}  // namespace halbrik::sdo
