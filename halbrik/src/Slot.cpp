#include "Slot.h"

#include "Halbrik.h"
#include "can/VirtualBus.h"

namespace halbrik {

namespace {

// The CAN bit rate of each bit-rate code.
constexpr uint32_t kBitRates[] = {10'000, 20'000, 50'000, 125'000, 250'000, 500'000, 800'000, 1'000'000};

}  // namespace

sim::SimulatedBus& Slot::Simulated() {
    if (!simulated_) simulated_ = std::make_unique<sim::SimulatedBus>();
    return *simulated_;
}

uint16_t Slot::Init(uint8_t mode, uint8_t baudCode) {
    if (const uint16_t status = master_.CheckInit(mode, baudCode); status != HALBRIK_OK) return status;
    Simulated().Bus().SetBitRate(kBitRates[baudCode]);
    transport_ = std::make_unique<can::VirtualBusPort>(Simulated().Bus());
    client_ = std::make_unique<sdo::SdoClient>(*transport_);
    master_.Start(*client_, baudCode);
    return HALBRIK_OK;
}

uint16_t Slot::Shutdown() {
    const uint16_t status = master_.Shutdown();
    client_.reset();
    transport_.reset();
    return status;
}

}  // namespace halbrik
