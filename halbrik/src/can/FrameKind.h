// What a received SocketCAN identifier means to the master: a frame it reads, one it passes over,
// or an error frame that ends the wait.
#pragma once

#include <linux/can.h>
#include <linux/can/error.h>

#include <cstdint>

namespace halbrik::can {

enum class FrameKind : uint8_t {
    Data,     // a standard-ID data frame
    Skipped,  // a remote or 29-bit frame, or an error the master cannot act on
    BusOff,   // the controller left the bus
    NoAck,    // nobody acknowledged the frame sent: nobody is listening at this rate
};

constexpr FrameKind KindOf(uint32_t canId) {
    if ((canId & CAN_ERR_FLAG) != 0) {
        if ((canId & CAN_ERR_BUSOFF) != 0) return FrameKind::BusOff;
        if ((canId & CAN_ERR_ACK) != 0) return FrameKind::NoAck;
        return FrameKind::Skipped;
    }
    if ((canId & (CAN_RTR_FLAG | CAN_EFF_FLAG)) != 0) return FrameKind::Skipped;
    return FrameKind::Data;
}

}  // namespace halbrik::can
