// The clock and the waiting of a real transport. The system's one waits in poll(); a test's one
// can run on a virtual clock, so that a deadline passes at once.
#pragma once

#include <cstddef>

#include "can/ICanTransport.h"
#include "can/Sockets.h"

namespace halbrik::can {

class IoWait {
public:
    virtual ~IoWait() = default;

    virtual BusTime Now() = 0;
    // Waits until one of the descriptors is ready or the deadline passes; with no descriptors it
    // only waits. Returns poll()'s count of ready descriptors, 0 at the deadline, -1 on an error.
    virtual int Wait(pollfd* fds, size_t count, BusTime deadline) = 0;
};

}  // namespace halbrik::can
