/*
 * Sits in the virtual bus as its tap and decides, for each frame sent, which frames are delivered
 * and when. OnFrame counts the watched node's SDO requests, responses and upload answers, and
 * compares the count that suits the fault with k. Frames that are not hit pass through unchanged.
 * The two segment faults go on after the hit: they switch the plan into a state in which it
 * answers the master's segment requests itself. The bus must outlive the plan, because the
 * destructor still uses it.
 */
#include "FaultPlan.h"

#include "sdo/SdoFrames.h"

using halbrik::can::CanFrame;
using halbrik::can::VirtualBus;

// The switch has no default, so a compiler can warn when a new fault lacks a name; "?" is left for
// values outside the enumeration.
std::string FaultName(Fault fault) {
    switch (fault) {
        case Fault::DropRequest: return "DropRequest";
        case Fault::DropResponse: return "DropResponse";
        case Fault::Delay: return "Delay";
        case Fault::Abort: return "Abort";
        case Fault::FlipToggle: return "FlipToggle";
        case Fault::WrongIndex: return "WrongIndex";
        case Fault::Interleave: return "Interleave";
        case Fault::Shorten: return "Shorten";
        case Fault::Duplicate: return "Duplicate";
        case Fault::Silence: return "Silence";
        case Fault::Flood: return "Flood";
        case Fault::BlockAnswer: return "BlockAnswer";
        case Fault::EmptySegments: return "EmptySegments";
        case Fault::TooManySegments: return "TooManySegments";
    }
    return "?";
}

// For these faults k counts upload answers instead of all the node's responses, so download
// answers in between do not use it up.
bool OnUploads(Fault fault) { return fault == Fault::EmptySegments || fault == Fault::TooManySegments; }

FaultPlan::FaultPlan(VirtualBus& bus, uint8_t node, Fault fault, int k, halbrik::can::BusTime timeout)
    : bus_(bus), node_(node), fault_(fault), k_(k), timeout_(timeout) {
    bus_.SetTap([this](uint64_t, const CanFrame& sent, std::vector<VirtualBus::Delivery>& out) { OnFrame(sent, out); });
}

// The tap holds a pointer to this plan, so it has to be removed before the object goes.
FaultPlan::~FaultPlan() { bus_.SetTap({}); }

void FaultPlan::OnFrame(const CanFrame& sent, std::vector<VirtualBus::Delivery>& out) {
    const bool request = sent.id == halbrik::sdo::kRequestBase + node_;
    const bool response = sent.id == halbrik::sdo::kResponseBase + node_;
    // Both counters start at 1 for the first frame, and frames of other nodes leave them alone and
    // get 0.
    const int n = request ? ++requests_ : response ? ++responses_ : 0;
    // The top three bits of an SDO's first byte hold the command: 0x4B gives 2, an upload answer,
    // and 0x60 or 0x70 gives 3.
    const auto command = static_cast<uint8_t>(sent.data[0] >> 5);
    if (request && segmenting_) {
        if (command == 3) {  // an upload segment request: answered here, the node never sees it
            const auto toggle = static_cast<uint8_t>(sent.data[0] & 0x10);
            // 0x0E marks all seven data bytes as unused and 0x00 marks them as used; both leave
            // the last-segment bit clear, so the upload never finishes by itself. The request's
            // toggle bit is copied in so that the answer is otherwise in step: a request of 0x70
            // gets 0x1E or 0x10.
            const uint8_t byte0 = fault_ == Fault::EmptySegments ? 0x0E : 0x00;
            out.push_back({CanFrame{halbrik::sdo::kResponseBase + node_, 8,
                                    {static_cast<uint8_t>(byte0 | toggle), 1, 2, 3, 4, 5, 6, 7}},
                           {},
                           true});
            return;
        }
        segmenting_ = false;  // the master's abort ends it
    }
    const bool upload = response && command == 2;
    if (upload) ++uploads_;
    const bool onRequest = fault_ == Fault::DropRequest || fault_ == Fault::Abort;
    // Silence is the one fault that keeps hitting after the k-th frame; the others hit once, so a
    // repeated transfer gets through. The upload test is needed beside the count, since uploads_
    // stays at k while other frames pass.
    const bool hit = onRequest                   ? request && n == k_
                     : fault_ == Fault::Silence   ? response && n >= k_
                     : OnUploads(fault_)          ? upload && uploads_ == k_
                                                  : response && n == k_;
    if (!hit) {
        out.push_back({sent, {}, false});
        return;
    }
    struck_ = true;
    CanFrame changed = sent;
    switch (fault_) {
        case Fault::DropRequest:
        case Fault::DropResponse:
        // Returning with nothing added to out is what loses the frame.
        case Fault::Silence: return;
        case Fault::Delay: out.push_back({sent, timeout_ + timeout_, false}); return;
        case Fault::Abort:
            out.push_back({halbrik::sdo::AbortFrame(halbrik::sdo::kResponseBase + node_, halbrik::sdo::IndexOf(sent),
                                                    halbrik::sdo::SubIndexOf(sent), 0x08000000),
                           {},
                           true});
            return;
        // Bit 4 is a toggle only in segment answers, so k has to select one of those for this
        // fault to mean what its name says.
        case Fault::FlipToggle: changed.data[0] ^= 0x10; break;
        case Fault::WrongIndex: changed.data[1] ^= 0x01; break;
        case Fault::Shorten: changed.len = 7; break;
        case Fault::Duplicate: out.push_back({sent, {}, false}); break;
        // The low five bits are kept: 0x4B becomes 0xCB and 0x60 becomes 0xA0.
        case Fault::BlockAnswer:
            // Block upload answer (6) to an upload, block download answer (5) to anything else.
            changed.data[0] = static_cast<uint8_t>((command == 2 ? 6 : 5) << 5 | (sent.data[0] & 0x1F));
            break;
        case Fault::EmptySegments:
        case Fault::TooManySegments:
            // Neither value has the expedited bit, so the master must ask for segments. 0x41 also
            // announces a size, read from bytes 4 to 7 as 1; 0x40 announces none. The index and
            // subindex stay those of the real answer.
            changed.data[0] = fault_ == Fault::EmptySegments ? 0x40 : 0x41;
            changed.data[4] = 1;
            changed.data[5] = changed.data[6] = changed.data[7] = 0;
            segmenting_ = true;
            break;
        case Fault::Flood: {
            // Spread over a time-out, with the node's frame half-way.
            for (int i = 0; i < 300; ++i) {
                // Gives the five IDs after the node's own, never its own: 2 to 6 for node 1. As 3
                // and 5 share no factor, each kind of frame comes from each of the five.
                const uint8_t other = static_cast<uint8_t>(node_ + 1 + i % 5);
                const CanFrame frames[] = {CanFrame{0x180u + other, 2, {0x12, 0x34}},
                                           CanFrame{0x700u + other, 1, {0x05}},
                                           halbrik::sdo::SdoFrame(halbrik::sdo::kResponseBase + other, 0x4B, 0x1400, 1, 0)};
                out.push_back({frames[i % 3], timeout_ * i / 300, false});
            }
            out.push_back({sent, timeout_ / 2, false});
            return;
        }
        case Fault::Interleave: {
            // Picks an ID that differs from the watched node's, so that only the identifier tells
            // the foreign SDO answer from a real one.
            const uint8_t other = node_ == 5 ? 6 : 5;
            out.push_back({halbrik::sdo::SdoFrame(halbrik::sdo::kResponseBase + other, 0x4B, 0x1400, 1, 0x201), {}, false});
            out.push_back({halbrik::sdo::SdoFrame(halbrik::sdo::kRequestBase + other, 0x40, 0x1400, 1, 0), {}, false});
            out.push_back({CanFrame{0x181, 2, {0x12, 0x34}}, {}, false});
            out.push_back({CanFrame{0x000, 2, {0x01, 0x00}}, {}, false});
            out.push_back({CanFrame{0x700u + other, 1, {0x05}}, {}, false});
            break;
        }
    }
    out.push_back({changed, {}, false});
}
