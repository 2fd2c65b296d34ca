// The checks every operation of the C interface makes before its slot's master runs it.
#pragma once

#include <cstdint>

#include "Halbrik.h"
#include "Simulation.h"

namespace halbrik {

// The only call flag: a blocking call, which returns once the master has its answer.
constexpr uint8_t kBlockingCall = 1;

// Runs `operation` on the slot's master once the slot and the call flag have been checked. A
// lost bus is remembered, so that every later call says so until Shutdown.
template <typename Operation>
uint16_t OnMaster(uint8_t slot, uint8_t flag, Operation operation) {
    Slot* s = SlotAt(slot);
    if (s == nullptr) return HALBRIK_BAD_SLOT;
    if (flag != kBlockingCall) return HALBRIK_BAD_ARGUMENT;
    const uint16_t status = operation(s->Master());
    if (status == HALBRIK_BUS_UNAVAILABLE) s->Master().BusLost();
    return status;
}

}  // namespace halbrik
