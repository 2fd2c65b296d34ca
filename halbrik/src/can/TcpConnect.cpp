#include "can/TcpConnect.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace halbrik::can {
namespace {

int ConnectTo(const SocketAddress& address, IoWait& wait, BusTime deadline) {
    const int fd = socket(address.family, address.type | SOCK_NONBLOCK | SOCK_CLOEXEC, address.protocol);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address.address), address.length) != 0) {
        if (errno != EINPROGRESS) {
            close(fd);
            return -1;
        }
        pollfd connecting{fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        if (wait.Wait(&connecting, 1, deadline) <= 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 ||
            error != 0) {
            close(fd);
            return -1;
        }
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

}  // namespace

int TcpConnect(const std::string& host, uint16_t port, IoWait& wait, BusTime deadline, const Resolver& resolver) {
    std::string name = host;
    if (name.size() > 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    const auto addresses = LookUp(name, port, wait, deadline, resolver);
    if (!addresses) return -1;
    int fd = -1;
    for (const SocketAddress& address : *addresses) {
        if (fd >= 0 || wait.Now() >= deadline) break;
        fd = ConnectTo(address, wait, deadline);
    }
    return fd;
}

}  // namespace halbrik::can
