// A bus the library opened, or the status that says why it could not.
#pragma once

#include <cstdint>
#include <memory>

#include "can/ICanTransport.h"

namespace halbrik::can {

struct OpenedBus {
    uint16_t status = 0;  // HALBRIK_OK with a transport, or the reason there is none
    std::unique_ptr<ICanTransport> transport;
};

}  // namespace halbrik::can
