// A socketcand test server on loopback in a thread of its own, with simulated devices behind it
// (the standard three, or those given): every frame a program sends is kept, in order, after the
// devices have taken it. The devices keep their state for as long as the server lives, across
// connections. A fault, set before a program connects, may answer a frame in the devices' place.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "can/VirtualBus.h"
#include "sim/SimulatedBus.h"
#include "support/SocketcandTestServer.h"

class GatewayServer {
public:
    using CanFrame = halbrik::can::CanFrame;
    // True when it answered (or dropped) the frame itself.
    using Fault = std::function<bool(const CanFrame& sent, std::vector<CanFrame>& replies)>;

    GatewayServer();
    explicit GatewayServer(std::vector<halbrik::DeviceProfile> devices);

    // HALBRIK_SLOT<n>'s value for this server.
    std::string Setting() const;
    int Connections() const { return server_.Connections(); }
    void SetFault(Fault fault);
    // Each answer leaves the server `delay` after its request came, as a device's processing loop gives.
    void SetAnswerDelay(std::chrono::milliseconds delay) { server_.SetAnswerDelay(delay); }

    std::vector<CanFrame> Sent() const;
    // Waits, at most `limit`, until a frame sent matches; true when one did.
    bool WaitForSent(const std::function<bool(const CanFrame&)>& match,
                     std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    // Frames on the devices' bus, both ways.
    uint64_t BusFrames();

    halbrik::DeviceProfile Device(uint8_t node) const;
    halbrik::NmtState State(uint8_t node) const;
    // An NMT command given to the device directly, as if from another master.
    void Command(uint8_t node, uint8_t command);

private:
    void Handle(const CanFrame& sent, std::vector<CanFrame>& replies);
    halbrik::Device* Find(uint8_t node) const;

    mutable std::mutex mutex_;
    mutable std::condition_variable sentMore_;
    halbrik::sim::SimulatedBus bus_;
    halbrik::can::VirtualBusPort port_;
    Fault fault_;
    std::vector<CanFrame> sent_;
    // Last: its thread calls Handle, so it stops before the rest goes.
    SocketcandTestServer server_;
};
