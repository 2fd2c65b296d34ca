// A host name's addresses, looked up within a deadline. The system's resolver cannot be stopped,
// so it runs in a thread of its own that is left behind at the deadline; whatever it finds after
// that is freed when it ends. A numeric address needs no look-up.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "can/IoWait.h"
#include "can/Sockets.h"

namespace halbrik::can {

struct SocketAddress {
    int family = 0;
    int type = 0;
    int protocol = 0;
    sockaddr_storage address{};
    socklen_t length = 0;
};

// Blocks for as long as it takes; gives the addresses, or nothing when the name does not resolve.
using Resolver = std::function<std::optional<std::vector<SocketAddress>>(const std::string& host, uint16_t port)>;

// The system's getaddrinfo() for TCP, IPv4 or IPv6.
std::optional<std::vector<SocketAddress>> SystemResolver(const std::string& host, uint16_t port);

// A numeric IPv4 or IPv6 address, or nothing for a name.
std::optional<std::vector<SocketAddress>> NumericAddress(const std::string& host, uint16_t port);

// The addresses by the deadline, or nothing: the name does not resolve, or the resolver is not done.
std::optional<std::vector<SocketAddress>> LookUp(const std::string& host, uint16_t port, IoWait& wait, BusTime deadline,
                                                 const Resolver& resolver = SystemResolver);

// How many look-ups left behind are still running: a test waits for them before its process ends,
// since a process that ends under a resolver thread may be killed on its way out (Wine's is).
int LookUpsUnderWay();

}  // namespace halbrik::can
