#include "Simulation.h"

#include <array>
#include <memory>
#include <mutex>

namespace halbrik {

namespace {

// Built on first use, so a slot costs nothing until the program calls into it.
std::array<std::unique_ptr<Slot>, kSlots>& Slots() {
    static std::array<std::unique_ptr<Slot>, kSlots> slots;
    return slots;
}

}  // namespace

Slot* SlotAt(uint8_t slot) {
    if (slot >= kSlots) return nullptr;
    // Calls from several threads may be the first on a slot.
    static std::mutex building;
    const std::lock_guard lock(building);
    auto& entry = Slots()[slot];
    if (!entry) entry = std::make_unique<Slot>(slot);
    return entry.get();
}

AccessCount Accesses() {
    AccessCount count;
    for (const auto& slot : Slots()) {
        if (!slot) continue;
        // Simulated() builds the bus if the slot has none yet, so counting can create one.
        for (const auto& device : slot->Simulated().Devices()) {
            count.reads += device->Reads();
            count.writes += device->Writes();
        }
    }
    return count;
}

uint64_t Frames() {
    uint64_t frames = 0;
    for (const auto& slot : Slots())
        if (slot) frames += slot->Simulated().Bus().Frames();
    return frames;
}

void ResetSimulation() {
    // Destroys the slots, so pointers obtained from SlotAt must not be used afterwards.
    for (auto& slot : Slots()) slot.reset();
}

}  // namespace halbrik
