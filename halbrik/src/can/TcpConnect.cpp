#include "can/TcpConnect.h"

#include <algorithm>
#include <chrono>

namespace halbrik::can {
namespace {

// Some Windows versions' WSAPoll never reports a refused connection, so the socket's own error
// is read between short waits: a refused connection fails at once there too.
constexpr BusTime kConnectCheck = std::chrono::milliseconds(10);

SocketHandle ConnectTo(const addrinfo& address, IoWait& wait, BusTime deadline) {
    const SocketHandle fd = OpenSocket(address.ai_family, address.ai_socktype, address.ai_protocol);
    if (fd == kNoSocket) return kNoSocket;
    switch (StartConnect(fd, address.ai_addr, address.ai_addrlen)) {
    case ConnectStart::Connected:
        break;
    case ConnectStart::Failed:
        CloseSocket(fd);
        return kNoSocket;
    case ConnectStart::InProgress:
        for (;;) {
            const BusTime now = wait.Now();
            pollfd connecting{fd, POLLOUT, 0};
            const int ready = now >= deadline ? -1 : wait.Wait(&connecting, 1, std::min(deadline, now + kConnectCheck));
            if (ready < 0 || SocketError(fd) != 0) {
                CloseSocket(fd);
                return kNoSocket;
            }
            if (ready > 0) break;
        }
        break;
    }
    SetNoDelay(fd);
    return fd;
}

}  // namespace

SocketHandle TcpConnect(const std::string& host, uint16_t port, IoWait& wait, BusTime deadline) {
    if (!SocketsReady()) return kNoSocket;
    std::string name = host;
    if (name.size() > 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    addrinfo hints{};
    hints.ai_family = 0;  // IPv4 or IPv6, whichever the name has
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return kNoSocket;
    SocketHandle fd = kNoSocket;
    for (const addrinfo* address = found; address != nullptr && fd == kNoSocket; address = address->ai_next) {
        if (wait.Now() >= deadline) break;
        fd = ConnectTo(*address, wait, deadline);
    }
    freeaddrinfo(found);
    return fd;
}

}  // namespace halbrik::can
