#include "can/SystemIoWait.h"

#include <chrono>

#include "can/Sockets.h"

namespace halbrik::can {

BusTime SystemIoWait::Now() {
    return std::chrono::duration_cast<BusTime>(std::chrono::steady_clock::now().time_since_epoch());
}

int SystemIoWait::Wait(pollfd* fds, size_t count, BusTime deadline) {
    for (;;) {
        const BusTime left = deadline - Now();
        // Rounded up, so that a wait never ends before its deadline and spins.
        const auto ms = left.count() <= 0 ? 0 : (left.count() + 999) / 1000;
        const int timeout = ms > 60'000 ? 60'000 : static_cast<int>(ms);
        const int ready = PollSockets(fds, count, timeout);
        if (ready < 0 && PollInterrupted()) continue;
        if (ready == 0 && Now() < deadline) continue;
        return ready;
    }
}

}  // namespace halbrik::can
