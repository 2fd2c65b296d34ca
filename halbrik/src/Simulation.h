// The library's slots as tests and benchmarks see them: eight slots, each with a master module
// and a simulated bus of its own.
#pragma once

#include <cstdint>

#include "Slot.h"

namespace halbrik {

constexpr uint8_t kSlots = 8;

// The slot, or null for a slot outside 0 to 7.
Slot* SlotAt(uint8_t slot);

// Object-dictionary accesses the simulated devices answered since start or the last reset.
struct AccessCount {
    uint64_t reads = 0;
    uint64_t writes = 0;
};
AccessCount Accesses();
// Frames sent on every simulated bus since start or the last reset.
uint64_t Frames();

// Puts every slot and every device back as they were at start, with no call under way.
void ResetSimulation();

}  // namespace halbrik
