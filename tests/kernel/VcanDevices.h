// The simulated devices on a kernel CAN interface: a thread of their own answers the master's
// requests on a raw socket of their own, as the devices on a slot's simulated bus do.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "RawCanSocket.h"
#include "can/CanFrame.h"
#include "sim/Device.h"
#include "support/SimulatedGateway.h"

class VcanDevices {
public:
    // Sees each frame the master sends and the devices' answers to it before they go out; it may
    // put frames of its own on the bus and change or drop the answers. Runs on the devices' thread.
    using Hook = std::function<void(const halbrik::can::CanFrame& request, RawCanSocket& bus,
                                    std::vector<halbrik::can::CanFrame>& answers)>;

    explicit VcanDevices(const std::string& interface);
    ~VcanDevices();
    VcanDevices(const VcanDevices&) = delete;
    VcanDevices& operator=(const VcanDevices&) = delete;

    void SetHook(Hook hook);
    halbrik::DeviceProfile Profile(uint8_t node);
    // Waits until this many frames from the master have reached the devices; false at the limit.
    bool AwaitRequests(int count, std::chrono::milliseconds limit);

private:
    void Serve();

    RawCanSocket socket_;
    int stop_[2] = {-1, -1};
    std::mutex mutex_;
    std::condition_variable served_;
    SimulatedGateway gateway_;
    Hook hook_;
    int requests_ = 0;
    std::thread thread_;
};
