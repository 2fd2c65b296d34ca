// The library's simulated world: eight slots, each a master module on a bus of its own.
#pragma once

#include <cstdint>

#include "MasterModule.h"

namespace halbrik {

constexpr uint8_t kSlots = 8;

// The master in a slot, or null for a slot outside 0 to 7.
MasterModule* MasterInSlot(uint8_t slot);

// Object-dictionary accesses made on every bus since start or since the last reset.
struct AccessCount {
    uint64_t reads = 0;
    uint64_t writes = 0;
};
AccessCount Accesses();

// Puts every slot and every device back as they were at start; for tests and benchmarks.
void ResetSimulation();

}  // namespace halbrik
