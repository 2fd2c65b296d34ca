// A TCP connection made within a deadline, with Nagle's delay off: every frame is one short line
// the other end waits for.
#pragma once

#include <cstdint>
#include <string>

#include "can/IoWait.h"
#include "can/NameLookup.h"
#include "can/Sockets.h"

namespace halbrik::can {

// A connected non-blocking socket, or kNoSocket: the name does not resolve by the deadline, every
// address refused, or the deadline passed. A host may be an IPv6 address in brackets.
SocketHandle TcpConnect(const std::string& host, uint16_t port, IoWait& wait, BusTime deadline,
                        const Resolver& resolver = SystemResolver);

}  // namespace halbrik::can
