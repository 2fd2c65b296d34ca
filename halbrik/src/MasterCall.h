// The checks every operation of the C interface makes before its slot's master runs it, and which
// calls may run at once: those for different nodes through OnNode, the rest alone (OnMaster).
#pragma once

#include <cstdint>
#include <mutex>
#include <shared_mutex>

#include "Halbrik.h"
#include "Simulation.h"

namespace halbrik {

// The only call flag: a blocking call, which returns once the master has its answer.
constexpr uint8_t kBlockingCall = 1;

// A lost bus is remembered, so that every later call of the run says so until Shutdown. Alone on
// the slot, as the master's state may change only then; a bus lost in an earlier run is not this one's.
inline void RememberLostBus(Slot& slot, uint64_t run) {
    const std::lock_guard alone(slot.Calls());
    if (slot.Run() == run) slot.Master().BusLost();
}

// Runs `operation` on the slot's master, alone, once the slot and the call flag have been checked.
template <typename Operation>
uint16_t OnMaster(uint8_t slot, uint8_t flag, Operation operation) {
    Slot* s = SlotAt(slot);
    if (s == nullptr) return HALBRIK_BAD_SLOT;
    if (flag != kBlockingCall) return HALBRIK_BAD_ARGUMENT;
    const std::lock_guard alone(s->Calls());
    const uint16_t status = operation(s->Master());
    if (status == HALBRIK_BUS_UNAVAILABLE) s->Master().BusLost();
    return status;
}

// The same for a call that works on one node: beside calls for other nodes, after those under
// way for the same node. A node outside 1 to 127 takes no node's turn; the master refuses it.
template <typename Operation>
uint16_t OnNode(uint8_t slot, uint8_t node, uint8_t flag, Operation operation) {
    Slot* s = SlotAt(slot);
    if (s == nullptr) return HALBRIK_BAD_SLOT;
    if (flag != kBlockingCall) return HALBRIK_BAD_ARGUMENT;
    uint64_t run = 0;
    uint16_t status = HALBRIK_OK;
    {
        const std::shared_lock beside(s->Calls());
        NodeSet nodes;
        if (node >= 1 && node <= 127) nodes.set(node);
        const NodeTurn turn(s->NodeCalls(), nodes);
        run = s->Run();
        status = operation(s->Master());
    }
    if (status == HALBRIK_BUS_UNAVAILABLE) RememberLostBus(*s, run);
    return status;
}

}  // namespace halbrik
