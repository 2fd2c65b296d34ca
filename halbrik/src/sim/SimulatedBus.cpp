#include "SimulatedBus.h"

#include "Devices.h"
#include "can/NmtFrame.h"

namespace halbrik::sim {

SimulatedBus::SimulatedBus() : SimulatedBus(StandardDevices()) {}

SimulatedBus::SimulatedBus(std::vector<DeviceProfile> profiles) {
    for (DeviceProfile& profile : profiles) {
        auto& device = devices_.emplace_back(std::make_unique<Device>(std::move(profile)));
        auto endpoint = std::make_shared<can::VirtualBus::EndpointId>();
        auto& server = servers_.emplace_back(std::make_unique<sdo::SdoServer>(
            device->NodeId(), *device, [this, endpoint](const can::CanFrame& frame) {
                bus_.SendAt(*endpoint, frame, bus_.Now() + can::BusTime(answerDelay_.load()));
            }));
        *endpoint = bus_.Attach([&server = *server, &device = *device](const can::CanFrame& frame) {
            if (can::IsNmtFor(frame, device.NodeId())) return device.Command(frame.data[0]);
            if (device.AnswersSdo()) server.OnFrame(frame);
        });
    }
}

}  // namespace halbrik::sim
