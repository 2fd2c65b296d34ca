// One of the host's slots: a master module, the bus it drives while it runs, and the slot's
// simulated bus, which keeps its devices' configuration from one run to the next.
#pragma once

#include <cstdint>
#include <memory>

#include "can/ICanTransport.h"
#include "master/MasterModule.h"
#include "sdo/SdoClient.h"
#include "sim/SimulatedBus.h"

namespace halbrik {

class Slot {
public:
    explicit Slot(uint8_t number) : number_(number) {}

    uint16_t Init(uint8_t mode, uint8_t baudCode);
    uint16_t Shutdown();

    MasterModule& Master() { return master_; }
    // Built on first use.
    sim::SimulatedBus& Simulated();

private:
    uint8_t number_;
    MasterModule master_;
    std::unique_ptr<sim::SimulatedBus> simulated_;
    std::unique_ptr<can::ICanTransport> transport_;
    std::unique_ptr<sdo::SdoClient> client_;
};

}  // namespace halbrik
