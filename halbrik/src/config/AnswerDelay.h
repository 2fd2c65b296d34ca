// The simulated devices' answer delay for measuring: ORVANDEL_SIM_ANSWER_DELAY_MS, a whole number
// of milliseconds from 0 to 10000. Given, the simulated bus runs on real time and each device
// waits that long before each SDO answer, as a device's processing loop does; not given, the bus
// keeps its virtual clock and the devices answer at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "config/ConfigEnvironment.h"

namespace halbrik::config {

struct AnswerDelay {
    uint16_t status = 0;  // HALBRIK_OK, or HALBRIK_BAD_BUS_SETTING for a value that does not parse
    std::optional<std::chrono::milliseconds> delay;  // none: the virtual clock
};

AnswerDelay FindAnswerDelay(const ConfigEnvironment& environment);

}  // namespace halbrik::config
