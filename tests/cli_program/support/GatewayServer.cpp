/*
 * Passes each frame a program sends to simulated devices, or to a fault that takes their place,
 * and collects the replies. Handle runs on the server's thread while tests call the other methods,
 * so mutex_ guards the devices, the fault and the record of frames. Handle records a frame last
 * and then wakes WaitForSent, so a test that sees the frame also finds its effect on the devices.
 */
#include "support/GatewayServer.h"

#include <stdexcept>

#include "sim/Devices.h"

GatewayServer::GatewayServer() : GatewayServer(halbrik::StandardDevices()) {}

GatewayServer::GatewayServer(std::vector<halbrik::DeviceProfile> devices)
    : bus_(std::move(devices)),
      port_(bus_.Bus()),
      server_([this](const CanFrame& sent, std::vector<CanFrame>& replies) { Handle(sent, replies); }) {}

std::string GatewayServer::Setting() const {
    return "socketcand://127.0.0.1:" + std::to_string(server_.Port()) + "/vcan0";
}

void GatewayServer::SetFault(Fault fault) {
    std::lock_guard lock(mutex_);
    fault_ = std::move(fault);
}

void GatewayServer::Handle(const CanFrame& sent, std::vector<CanFrame>& replies) {
    std::lock_guard lock(mutex_);
    // The fault runs with mutex_ held, so it must not call Sent, State or another method that
    // locks it. Replies it adds before returning false stay ahead of the devices' own.
    if (!fault_ || !fault_(sent, replies)) {
        port_.Send(sent, port_.Now());
        // The virtual clock runs only while the gateway waits, so waiting costs no real time.
        CanFrame answer;
        while (port_.Receive(answer, port_.Now() + std::chrono::milliseconds(50)) == halbrik::can::BusResult::Ok)
            replies.push_back(answer);
    }
    sent_.push_back(sent);
    sentMore_.notify_all();
}

std::vector<GatewayServer::CanFrame> GatewayServer::Sent() const {
    std::lock_guard lock(mutex_);
    return sent_;
}

bool GatewayServer::WaitForSent(const std::function<bool(const CanFrame&)>& match,
                                std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    // Kept between wake-ups so that each frame is matched once, which works because sent_ only
    // grows.
    size_t looked = 0;
    return sentMore_.wait_for(lock, limit, [&] {
        for (; looked < sent_.size(); ++looked)
            if (match(sent_[looked])) return true;
        return false;
    });
}

uint64_t GatewayServer::BusFrames() {
    std::lock_guard lock(mutex_);
    return bus_.Bus().Frames();
}

// The caller must hold mutex_; the device stays owned by bus_.
halbrik::Device* GatewayServer::Find(uint8_t node) const {
    for (const auto& device : bus_.Devices())
        if (device->NodeId() == node) return device.get();
    throw std::out_of_range("no simulated device " + std::to_string(node));
}

halbrik::DeviceProfile GatewayServer::Device(uint8_t node) const {
    std::lock_guard lock(mutex_);
    return Find(node)->Profile();
}

halbrik::NmtState GatewayServer::State(uint8_t node) const {
    std::lock_guard lock(mutex_);
    return Find(node)->State();
}

void GatewayServer::Command(uint8_t node, uint8_t command) {
    std::lock_guard lock(mutex_);
    Find(node)->Command(command);
}
