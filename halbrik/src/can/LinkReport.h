// What the kernel reports of a network interface over rtnetlink: whether it is up and, for a CAN
// controller, its bit rate. Read directly rather than through libsocketcan, which writes to
// stderr when an interface (vcan, for one) reports no bit timing.
#pragma once

#include <sys/socket.h>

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

// The socket calls the query makes, so that a test can interrupt them.
struct NetlinkCalls {
    ssize_t (*send)(int, const void*, size_t, int) = ::send;
    ssize_t (*recv)(int, void*, size_t, int) = ::recv;
};

// Asks the kernel, again when a signal interrupts. An interface that rtnetlink cannot be asked
// about, or gives no answer for, is not up and has no known rate.
LinkReport QueryLink(unsigned interfaceIndex, const NetlinkCalls& calls = {});

}  // namespace halbrik::can
