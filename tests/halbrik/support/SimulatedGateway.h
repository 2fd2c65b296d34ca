// The simulated devices behind a socketcand test server: each frame the master sends goes onto a
// simulated bus of the gateway's own, and whatever the devices answer goes back.
#pragma once

#include <vector>

#include "can/VirtualBus.h"
#include "sim/SimulatedBus.h"

class SimulatedGateway {
public:
    SimulatedGateway() : port_(bus_.Bus()) {}
    explicit SimulatedGateway(std::vector<halbrik::DeviceProfile> profiles)
        : bus_(std::move(profiles)), port_(bus_.Bus()) {}

    void Handle(const halbrik::can::CanFrame& sent, std::vector<halbrik::can::CanFrame>& replies);
    // Frames on the gateway's bus, both ways.
    uint64_t Frames() { return bus_.Bus().Frames(); }
    halbrik::sim::SimulatedBus& Simulated() { return bus_; }

private:
    halbrik::sim::SimulatedBus bus_;
    halbrik::can::VirtualBusPort port_;
};
