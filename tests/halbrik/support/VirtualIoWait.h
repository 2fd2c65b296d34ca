// Waiting on a virtual clock: a wait that nothing ends moves the clock to its deadline at once,
// so a test of a time-out takes no time.
#pragma once

#include <chrono>
#include <functional>

#include "can/IoWait.h"

class VirtualIoWait final : public halbrik::can::IoWait {
public:
    // `grace` is real time given to descriptors before the clock jumps: a loopback peer in another
    // thread needs a moment to answer. Keep it 0 where nothing else runs.
    explicit VirtualIoWait(std::chrono::milliseconds grace = std::chrono::milliseconds(0)) : grace_(grace) {}

    // Each look at the clock moves it on by `tick`: time that passes while frames are read.
    halbrik::can::BusTime Now() override { return now_ += tick; }
    int Wait(pollfd* fds, size_t count, halbrik::can::BusTime deadline) override;

    // Runs before the clock jumps, as if something happened during the wait (a peer reading).
    std::function<void()> duringWait;
    int waits = 0;
    halbrik::can::BusTime tick{0};

private:
    std::chrono::milliseconds grace_;
    halbrik::can::BusTime now_{std::chrono::seconds(1000)};
};
