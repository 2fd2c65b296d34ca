// What the kernel reports of a network interface over rtnetlink: whether it is up and, for a CAN
// controller, its bit rate. Read directly rather than through libsocketcan, which writes to
// stderr when an interface (vcan, for one) reports no bit timing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace halbrik::can {

struct LinkReport {
    bool up = false;
    std::optional<uint32_t> bitRate;  // none for an interface without bit timing, such as vcan
};

// The RTM_NEWLINK answer for one interface; nothing when the message is not one.
std::optional<LinkReport> ParseLinkReport(const void* message, size_t length);

// Asks the kernel; nothing when rtnetlink cannot be asked or has no answer.
std::optional<LinkReport> QueryLink(unsigned interfaceIndex);

}  // namespace halbrik::can
