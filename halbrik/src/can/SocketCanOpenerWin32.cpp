// Windows has no SocketCAN: a slot set to `socketcan:` fails as on a Linux kernel without CAN.
#include "Halbrik.h"
#include "can/BitRate.h"
#include "can/SocketCanOpener.h"

namespace halbrik::can {

OpenedBus OpenSocketCan(const std::string&, uint8_t bitRateCode) {
    if (bitRateCode >= kBitRates.size()) return {HALBRIK_BAD_BIT_RATE, nullptr};
    return {HALBRIK_BUS_UNAVAILABLE, nullptr};
}

}  // namespace halbrik::can
