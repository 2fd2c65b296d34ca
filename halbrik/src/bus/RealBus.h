// A slot's real bus, opened from its setting: what InitMaster calls for a slot not on `sim`.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "can/ICanTransport.h"
#include "can/OpenedBus.h"
#include "config/BusSetting.h"

namespace halbrik::bus {

// HALBRIK_BAD_BIT_RATE or HALBRIK_BUS_UNAVAILABLE when it cannot be opened, within 2 seconds;
// HALBRIK_BAD_BUS_SETTING for `sim`, which is no real bus. A socketcand server does not tell its
// bus's rate, so there only the code is checked.
can::OpenedBus OpenRealBus(const config::BusSetting& setting, uint8_t bitRateCode);

// The transport with its frames logged under `interface`, or as it was when there is no path.
std::unique_ptr<can::ICanTransport> WithTrafficLog(std::unique_ptr<can::ICanTransport> transport,
                                                   const std::string& logPath, const std::string& interface);

}  // namespace halbrik::bus
