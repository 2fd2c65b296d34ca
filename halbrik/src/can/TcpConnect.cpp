/*
 * Resolves a host and tries its addresses in turn until one accepts a TCP connection. The lookup
 * and all attempts share one deadline, so a slow address leaves less time for the next. A socket
 * whose attempt fails is closed here; a connected one passes to the caller, who must close it.
 */
#include "can/TcpConnect.h"

#include <algorithm>
#include <chrono>

namespace halbrik::can {
namespace {

// Some Windows versions' WSAPoll never reports a refused connection, so the socket's own error
// is read between short waits: a refused connection fails at once there too.
constexpr BusTime kConnectCheck = std::chrono::milliseconds(10);

SocketHandle ConnectTo(const SocketAddress& address, IoWait& wait, BusTime deadline) {
    const SocketHandle fd = OpenSocket(address.family, address.type, address.protocol);
    if (fd == kNoSocket) return kNoSocket;
    switch (StartConnect(fd, reinterpret_cast<const sockaddr*>(&address.address), address.length)) {
    case ConnectStart::Connected:
        break;
    case ConnectStart::Failed:
        CloseSocket(fd);
        return kNoSocket;
    case ConnectStart::InProgress:
        for (;;) {
            const BusTime now = wait.Now();
            pollfd connecting{fd, POLLOUT, 0};
            // With 4 ms left this waits 4 ms, otherwise 10. A deadline already reached counts as
            // -1, so the failure path below closes the socket.
            const int ready = now >= deadline ? -1 : wait.Wait(&connecting, 1, std::min(deadline, now + kConnectCheck));
            if (ready < 0 || SocketError(fd) != 0) {
                CloseSocket(fd);
                return kNoSocket;
            }
            // Writable without a pending error means connected; 0 means only that the short wait
            // ran out. This break leaves the loop, not the switch.
            if (ready > 0) break;
        }
        break;
    }
    SetNoDelay(fd);
    return fd;
}

}  // namespace

SocketHandle TcpConnect(const std::string& host, uint16_t port, IoWait& wait, BusTime deadline,
                        const Resolver& resolver) {
    if (!SocketsReady()) return kNoSocket;
    std::string name = host;
    // `[::1]` becomes `::1`; an empty `[]` stays as it is.
    if (name.size() > 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    const auto addresses = LookUp(name, port, wait, deadline, resolver);
    if (!addresses) return kNoSocket;
    SocketHandle fd = kNoSocket;
    for (const SocketAddress& address : *addresses) {
        if (fd != kNoSocket || wait.Now() >= deadline) break;
        fd = ConnectTo(address, wait, deadline);
    }
    return fd;
}

}  // namespace halbrik::can
