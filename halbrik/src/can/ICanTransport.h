// What the master needs of a CAN bus: send a frame, and wait for one until a deadline. The virtual
// bus, SocketCAN and socketcand all stand behind this one interface.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "CanFrame.h"

namespace halbrik::can {

// A time on the transport's own clock: virtual on the simulated bus, monotonic on a real one.
using BusTime = std::chrono::microseconds;

enum class BusResult : uint8_t {
    Ok,        // the frame went out, or one came in
    TimedOut,  // nothing came by the deadline, or no node acknowledged on the bus
    Down,      // the bus or the connection to it is gone; every later call fails the same way
};

// Send may be called from one thread while another is in Receive: the SDO client sends one frame
// at a time and reads with one thread at a time, but the two at once.
class ICanTransport {
public:
    virtual ~ICanTransport() = default;

    virtual BusTime Now() = 0;
    // Waits for room to send until the deadline.
    virtual BusResult Send(const CanFrame& frame, BusTime deadline) = 0;
    // Waits for the next frame until the deadline; a deadline not after Now() only takes a frame
    // that is already waiting. Every frame read, taken or passed over, checks the deadline, so
    // that a bus that never falls silent cannot hold the wait past it.
    virtual BusResult Receive(CanFrame& frame, BusTime deadline) = 0;
    // At most how many frames have come in and wait to be taken: a drain of stale frames takes no
    // more, so frames that keep arriving cannot keep it going.
    virtual size_t Waiting() = 0;
    // True for a virtual clock, which moves only when someone waits for a frame: then a reader
    // must not run the clock on while another transfer is between its frames.
    virtual bool ClockMovesOnlyByWaiting() { return false; }
};

}  // namespace halbrik::can
