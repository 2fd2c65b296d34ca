// What the master's NMT command needs of the bus: one frame out, which no node answers. The SDO
// client, which owns the master's transport, sends it.
#pragma once

#include <cstdint>

#include "IObjectAccess.h"

namespace halbrik::sdo {

class INmtSender {
public:
    virtual ~INmtSender() = default;

    // Ok once the frame is on the bus, NotSent when it could not get out in time, BusDown.
    virtual Outcome SendNmt(uint8_t command, uint8_t node) = 0;
};

}  // namespace halbrik::sdo
