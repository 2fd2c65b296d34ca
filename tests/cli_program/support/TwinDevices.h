// Copies of the simulated I/O module (node 1 of the standard devices) at node IDs 1 to `count`:
// the same identity and objects, their pre-defined COB-IDs moved to each one's own node ID, so a
// file for the module suits every twin and a bus can carry as many as a test needs.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/Device.h"

std::vector<halbrik::DeviceProfile> IoModuleTwins(uint8_t count);
