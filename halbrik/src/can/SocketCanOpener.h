// Opens a CAN_RAW socket on an interface for the master: bound, filtered to what the master
// reads, with error frames on, and at the bit rate asked for where the kernel reports one.
#pragma once

#include <cstdint>
#include <string>

#include "can/OpenedBus.h"

namespace halbrik::can {

// HALBRIK_BUS_UNAVAILABLE: no such interface, it is down, or the kernel has no CAN;
// HALBRIK_BAD_BIT_RATE: the interface runs at another rate, or the code is not one of 0 to 7.
OpenedBus OpenSocketCan(const std::string& interface, uint8_t bitRateCode);

}  // namespace halbrik::can
