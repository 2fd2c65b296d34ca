#include "cli/base/MasterSession.h"

#include <iterator>

#include "cli/base/StatusNames.h"

namespace cli {

namespace {

constexpr unsigned kRates[] = {10, 20, 50, 125, 250, 500, 800, 1000};
// The bit-timing factor a node is added with, by bit-rate code.
constexpr uint16_t kBaudFactors[] = {15, 7, 3, 1, 1, 0, 0, 0};

}  // namespace

uint8_t BaudCodeOf(unsigned kbps) {
    for (uint8_t code = 0; code < std::size(kRates); ++code)
        if (kRates[code] == kbps) return code;
    return 0xFF;
}

std::string Describe(uint16_t status, uint32_t abortCode) {
    std::string text = StatusName(status) + " (" + std::to_string(status) + "): " + StatusText(status);
    if (abortCode != 0) text += "; the device's abort code " + AbortText(abortCode);
    return text;
}

MasterSession::MasterSession(ICliLibrary& library, uint8_t slot, uint8_t baudCode)
    : library_(library), slot_(slot), baudCode_(baudCode), status_(library.InitMaster(slot, baudCode)) {}

MasterSession::~MasterSession() {
    if (Running()) library_.ShutdownMaster(slot_);
}

std::string MasterSession::Failure() const {
    return "the master in slot " + std::to_string(slot_) + " did not start: " + Describe(status_);
}

uint16_t MasterSession::AddNode(uint8_t node, uint16_t sdoTimeoutMs) {
    const uint16_t factor = baudCode_ < std::size(kBaudFactors) ? kBaudFactors[baudCode_] : 0;
    return library_.AddNode(slot_, node, factor, sdoTimeoutMs);
}

}  // namespace cli
