// One slot's simulated CAN bus: a virtual bus with the standard devices (or the ones given) on it,
// each answering SDO requests to its node ID and taking the NMT commands that reach it. The
// devices keep their configuration, stored and present, for as long as the bus lives, and what
// they stored across runs when given files to keep it in.
//
// Each device may take a while to answer (SetAnswerDelay): its SDO answer is ready that long after
// the request reached it, on the bus's clock, and waits for the wire from then on. Devices answer
// independently: one device's delay holds up no other's answer.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "Device.h"
#include "StoredFiles.h"
#include "can/VirtualBus.h"
#include "sdo/SdoServer.h"

namespace halbrik::sim {

class SimulatedBus {
public:
    SimulatedBus();
    // The devices of these profiles instead, for a bus of other sizes; node IDs each at most once.
    explicit SimulatedBus(std::vector<DeviceProfile> profiles);
    SimulatedBus(const SimulatedBus&) = delete;
    SimulatedBus& operator=(const SimulatedBus&) = delete;

    // From now on, what each device stores is kept in `files`; each takes what its file holds,
    // when the file is readable and every value in it passes the device's checks.
    void KeepStoredIn(StoredFiles files);

    can::VirtualBus& Bus() { return bus_; }
    void SetAnswerDelay(std::chrono::microseconds delay) { answerDelay_ = delay.count(); }
    const std::vector<std::unique_ptr<Device>>& Devices() const { return devices_; }

private:
    can::VirtualBus bus_;
    std::atomic<std::chrono::microseconds::rep> answerDelay_{0};
    std::vector<std::unique_ptr<Device>> devices_;
    std::vector<std::unique_ptr<sdo::SdoServer>> servers_;
    std::optional<StoredFiles> files_;
};

}  // namespace halbrik::sim
