#include "cli/base/MasterSession.h"

#include <iterator>

#include "cli/base/StatusNames.h"

namespace cli {

namespace {

constexpr unsigned kRates[] = {10, 20, 50, 125, 250, 500, 800, 1000};
constexpr uint16_t kBaudFactors[] = {15, 7, 3, 1, 1, 0, 0, 0};

}  // namespace

uint8_t BaudCodeOf(unsigned kbps) {
    for (uint8_t code = 0; code < std::size(kRates); ++code)
        if (kRates[code] == kbps) return code;
    return 0xFF;
}

uint16_t BaudFactorOf(uint8_t baudCode) {
    return baudCode < std::size(kBaudFactors) ? kBaudFactors[baudCode] : 0;
}

MasterSession::MasterSession(ICliLibrary& library, const BusSettings& bus, bool setSdoTimeout)
    : library_(library), bus_(bus) {
    const std::string slot = "the master in slot " + std::to_string(bus.slot);
    if (const uint16_t s = library.InitMaster(bus.slot, bus.baudCode); s != status::kOk) {
        failure_ = Error{ErrorKind::Master, "start", s, 0, slot + " did not start: " + Describe(s)};
        return;
    }
    started_ = true;
    if (!setSdoTimeout) return;
    if (const uint16_t s = library.SetSdoTimeout(bus.slot, bus.sdoTimeoutMs); s != status::kOk)
        failure_ = Error{ErrorKind::Master, "start", s, 0,
                         slot + " refused the SDO time-out of " + std::to_string(bus.sdoTimeoutMs) + " ms: " + Describe(s)};
}

MasterSession::~MasterSession() {
    if (started_) library_.ShutdownMaster(bus_.slot);
}

}  // namespace cli
