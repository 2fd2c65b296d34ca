/*
 * Polls descriptors in real time but lets time-outs pass on a virtual clock, which moves only when
 * nothing became ready.
 */
#include "support/VirtualIoWait.h"

int VirtualIoWait::Wait(pollfd* fds, size_t count, halbrik::can::BusTime deadline) {
    ++waits;
    if (count > 0) {
        const int ready = halbrik::can::PollSockets(fds, count, static_cast<int>(grace_.count()));
        if (ready != 0) return ready;
    }
    if (duringWait) {
        duringWait();
        if (count > 0) {
            const int ready = halbrik::can::PollSockets(fds, count, 0);
            if (ready != 0) return ready;
        }
    }
    // A deadline already past must not turn the clock back.
    if (deadline > now_) now_ = deadline;
    return 0;
}
