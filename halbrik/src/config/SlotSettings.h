// A slot's bus and the traffic log's path, as InitMaster reads them: the environment first
// (HALBRIK_SLOT<n>, HALBRIK_LOG), then the first slots.conf that exists, then the simulated bus.
#pragma once

#include <cstdint>
#include <string>

#include "config/BusSetting.h"
#include "config/ConfigEnvironment.h"

namespace halbrik::config {

struct SlotSettings {
    uint16_t status = 0;  // HALBRIK_OK, or HALBRIK_BAD_BUS_SETTING
    BusSetting bus;
    std::string logPath;  // empty: no traffic log
};

SlotSettings FindSlotSettings(uint8_t slot, const ConfigEnvironment& environment);

}  // namespace halbrik::config
