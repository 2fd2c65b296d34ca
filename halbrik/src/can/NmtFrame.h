// The NMT command frame (CiA 301): COB-ID 0x000, two bytes, the command and the node it
// addresses, 0 for every node. Nothing answers it.
#pragma once

#include <cstdint>

#include "CanFrame.h"

namespace halbrik::can {

constexpr uint32_t kNmtId = 0x000;
constexpr uint8_t kNmtBytes = 2;
constexpr uint8_t kNmtEveryNode = 0;

enum class NmtCommand : uint8_t {
    Start = 0x01,
    Stop = 0x02,
    EnterPreOperational = 0x80,
    ResetNode = 0x81,
    ResetCommunication = 0x82,
};

constexpr CanFrame NmtFrame(uint8_t command, uint8_t node) { return CanFrame{kNmtId, kNmtBytes, {command, node}}; }

// Whether `frame` is an NMT command that reaches `node`. Frames of another length are not NMT
// commands; devices pass them over.
constexpr bool IsNmtFor(const CanFrame& frame, uint8_t node) {
    return frame.id == kNmtId && frame.len == kNmtBytes && (frame.data[1] == kNmtEveryNode || frame.data[1] == node);
}

}  // namespace halbrik::can
