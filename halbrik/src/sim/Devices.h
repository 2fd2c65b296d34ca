// The fixed set of slave devices that every simulated bus carries.
#pragma once

#include <vector>

#include "Device.h"

namespace halbrik {

std::vector<DeviceProfile> StandardDevices();

}  // namespace halbrik
