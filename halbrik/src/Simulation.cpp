#include "Simulation.h"

#include <array>
#include <memory>

namespace halbrik {

namespace {

// Built on first use, so the simulation costs nothing until the program calls into it.
std::array<std::unique_ptr<MasterModule>, kSlots>& Slots() {
    static std::array<std::unique_ptr<MasterModule>, kSlots> slots;
    return slots;
}

}  // namespace

MasterModule* MasterInSlot(uint8_t slot) {
    if (slot >= kSlots) return nullptr;
    auto& master = Slots()[slot];
    if (!master) master = std::make_unique<MasterModule>();
    return master.get();
}

AccessCount Accesses() {
    AccessCount count;
    for (const auto& master : Slots()) {
        if (!master) continue;
        for (const auto& device : master->Bus()) {
            count.reads += device->Reads();
            count.writes += device->Writes();
        }
    }
    return count;
}

void ResetSimulation() {
    for (auto& master : Slots()) master.reset();
}

}  // namespace halbrik
