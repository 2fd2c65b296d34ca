// A slot's bus and the traffic log's path, as InitMaster reads them: the environment first
// (HALBRIK_SLOT<n>, HALBRIK_LOG), then the first slots.conf that exists, then the simulated bus.
// A slots.conf that is not a regular file of at most 64 KiB is a bad setting: a FIFO, a device or
// a folder in its place neither hangs nor passes for an empty file.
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
