/*
 * Starts and stops a slot's master on the bus its settings name. Init checks the arguments and
 * settings, opens a simulated or real transport, adds the traffic log, puts an SDO client on top
 * and starts the master with it. Shutdown stops the master first, then drops client and transport,
 * but leaves the simulated bus in place for the next Init.
 */
#include "Slot.h"

#include "Halbrik.h"
#include "bus/RealBus.h"
#include "can/VirtualBus.h"
#include "config/AnswerDelay.h"
#include "config/SlotSettings.h"

namespace halbrik {

namespace {

// The CAN bit rate of each bit-rate code.
constexpr uint32_t kBitRates[] = {10'000, 20'000, 50'000, 125'000, 250'000, 500'000, 800'000, 1'000'000};

}  // namespace

sim::SimulatedBus& Slot::Simulated() {
    if (!simulated_) {
        simulated_ = std::make_unique<sim::SimulatedBus>();
        // What the devices stored outlives the process, as on a real machine.
        if (auto files = sim::StoredFiles::ForSlot(number_, config::ConfigEnvironment::Process()))
            simulated_->KeepStoredIn(std::move(*files));
    }
    return *simulated_;
}

uint16_t Slot::Init(uint8_t mode, uint8_t baudCode) {
    const std::lock_guard alone(calls_);
    if (const uint16_t status = master_.CheckInit(mode, baudCode); status != HALBRIK_OK) return status;
    const config::ConfigEnvironment environment = config::ConfigEnvironment::Process();
    const config::SlotSettings settings = config::FindSlotSettings(number_, environment);
    if (settings.status != HALBRIK_OK) return settings.status;
    std::unique_ptr<can::ICanTransport> transport;
    if (settings.bus.kind == config::BusSetting::Kind::Sim) {
        const config::AnswerDelay delay = config::FindAnswerDelay(environment);
        if (delay.status != HALBRIK_OK) return delay.status;
        // With no delay configured the bus gets 0 ms and is not paced; a configured delay of 0 ms
        // passes the same value yet turns pacing on, since has_value() is then true.
        Simulated().SetAnswerDelay(delay.delay.value_or(std::chrono::milliseconds(0)));
        Simulated().Bus().SetPaced(delay.delay.has_value());
        Simulated().Bus().SetBitRate(kBitRates[baudCode]);
        transport = std::make_unique<can::VirtualBusPort>(Simulated().Bus());
    } else {
        can::OpenedBus opened = bus::OpenRealBus(settings.bus, baudCode);
        if (opened.status != HALBRIK_OK) return opened.status;
        transport = std::move(opened.transport);
    }
    // transport_ and client_ are replaced only after the last check, so a failed Init leaves both
    // as they were.
    transport_ = bus::WithTrafficLog(std::move(transport), settings.logPath, settings.bus.LogName(number_));
    client_ = std::make_unique<sdo::SdoClient>(*transport_);
    master_.Start(*client_, baudCode, client_.get());
    ++run_;
    return HALBRIK_OK;
}

// Waits for the calls under way, each bounded by its time-outs; those that come later find the
// master stopped.
uint16_t Slot::Shutdown() {
    const std::lock_guard alone(calls_);
    const uint16_t status = master_.Shutdown();
    // The client works on *transport_, so it goes first; both go whatever status the master
    // returned.
    client_.reset();
    transport_.reset();
    return status;
}

}  // namespace halbrik
