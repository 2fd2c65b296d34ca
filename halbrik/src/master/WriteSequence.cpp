#include "WriteSequence.h"

#include "Halbrik.h"

namespace halbrik {

sdo::AccessResult WriteSequence::Write(uint16_t index, uint8_t subIndex, uint32_t value, uint8_t size,
                                       uint32_t before) {
    const sdo::AccessResult result = access_.Write(node_, index, subIndex, value, size);
    if (result.Ok() || result.Unconfirmed()) done_.push_back({index, subIndex, size, value, before});
    return result;
}

uint16_t WriteSequence::Undo(uint16_t status) {
    // A bus that is gone takes no write-back; every call from now on says so.
    if (status == HALBRIK_BUS_UNAVAILABLE) return status;
    while (!done_.empty()) {
        // After the first failed write-back the rest would only leave a less consistent mix. A bus
        // lost on the way says so before anything else.
        const Step& step = done_.back();
        const sdo::AccessResult back = access_.Write(node_, step.index, step.subIndex, step.before, step.size);
        if (back.outcome == sdo::Outcome::BusDown) return HALBRIK_BUS_UNAVAILABLE;
        if (!back.Ok()) return HALBRIK_DEVICE_LEFT_CHANGED;
        done_.pop_back();
    }
    return status;
}

uint32_t WriteSequence::Holds(uint16_t index, uint8_t subIndex, uint32_t otherwise) const {
    for (auto step = done_.rbegin(); step != done_.rend(); ++step)
        if (step->index == index && step->subIndex == subIndex) return step->value;
    return otherwise;
}

}  // namespace halbrik
