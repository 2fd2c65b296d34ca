// Faults on a virtual bus, for tests: each one acts on the k-th frame a node sends (or, for a
// dropped request, the k-th frame the master sends) after the plan is installed.
#pragma once

#include <cstdint>
#include <string>

#include "can/VirtualBus.h"

enum class Fault : uint8_t {
    DropRequest,   // the master's k-th frame never reaches the node
    DropResponse,  // the node's k-th frame never reaches the master
    Delay,         // the node's k-th frame arrives after the time-out
    Abort,         // the master's k-th request is refused with abort 0x08000000 before the node sees it
    FlipToggle,    // the node's k-th frame has its toggle bit flipped
    WrongIndex,    // the node's k-th frame names another index
    Interleave,    // other nodes' SDOs, a PDO, NMT and a heartbeat come before the node's k-th frame
    Shorten,       // the node's k-th frame loses its last byte
    Duplicate,     // the node's k-th frame arrives twice
    Silence,       // the node answers nothing from its k-th frame on
    Flood,         // 300 frames of other nodes keep coming through the wait; the k-th frame arrives among them
    BlockAnswer,   // the node's k-th frame is a block-transfer answer for the same object
    // These act on the node's k-th upload answer, which becomes the start of a segmented upload
    // whose segments the plan answers in the node's place:
    EmptySegments,     // segments without data that say more follow
    TooManySegments,   // 1 byte claimed, full segments that say more follow
};

// Whether a fault acts on upload answers only.
bool OnUploads(Fault fault);

std::string FaultName(Fault fault);

class FaultPlan {
public:
    // `timeout` is the transfers' time-out, which a delay goes past.
    FaultPlan(halbrik::can::VirtualBus& bus, uint8_t node, Fault fault, int k, halbrik::can::BusTime timeout);
    ~FaultPlan();
    FaultPlan(const FaultPlan&) = delete;
    FaultPlan& operator=(const FaultPlan&) = delete;

    // Whether the fault has acted yet.
    bool Struck() const { return struck_; }

private:
    void OnFrame(const halbrik::can::CanFrame& sent, std::vector<halbrik::can::VirtualBus::Delivery>& out);

    halbrik::can::VirtualBus& bus_;
    uint8_t node_;
    Fault fault_;
    int k_;
    halbrik::can::BusTime timeout_;
    int requests_ = 0;
    int responses_ = 0;
    int uploads_ = 0;
    bool segmenting_ = false;  // answering the master's segment requests in the node's place
    bool struck_ = false;
};
