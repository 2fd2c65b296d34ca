// One of the host's slots: a master module, the bus it drives while it runs, and the slot's
// simulated bus, which keeps its devices' configuration from one run to the next.
//
// Calls for different nodes may run at once (OnNode); InitMaster, ShutdownMaster and the 14
// operations run alone (OnMaster), after the calls under way, before any that come later.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "CallLock.h"
#include "NodeTurns.h"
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
    // Null while the master is not running.
    sdo::SdoClient* Client() { return client_.get(); }
    // Built on first use.
    sim::SimulatedBus& Simulated();
    // Other devices for the slot's simulated bus, for benchmarks and tests; while the master is
    // stopped.
    void UseSimulated(std::unique_ptr<sim::SimulatedBus> bus) { simulated_ = std::move(bus); }

    CallLock& Calls() { return calls_; }
    NodeTurns& NodeCalls() { return nodeCalls_; }
    // Which run of the master this is: a bus lost in one run is not the next one's.
    uint64_t Run() const { return run_; }

private:
    uint8_t number_;
    MasterModule master_;
    std::unique_ptr<sim::SimulatedBus> simulated_;
    std::unique_ptr<can::ICanTransport> transport_;
    std::unique_ptr<sdo::SdoClient> client_;
    CallLock calls_;
    NodeTurns nodeCalls_;
    std::atomic<uint64_t> run_{0};
};

}  // namespace halbrik
