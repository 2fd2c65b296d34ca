/*
 * Maps each call of the socket layer onto POSIX system calls and turns return values and errno
 * into the small results that callers branch on. New and accepted sockets become non-blocking and
 * close-on-exec in the call that creates them, so no fork can slip in between. No state is kept
 * here except the system's errno, which must be read before another call overwrites it.
 */
#include "can/Sockets.h"

#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace halbrik::can {
namespace {

// Must run straight after the failed send or recv, while errno is still theirs.
Transfer Failed() {
    if (errno == EAGAIN || errno == EWOULDBLOCK) return {Transfer::Result::WouldBlock};
    if (errno == EINTR) return {Transfer::Result::Interrupted};
    return {Transfer::Result::Broken};
}

}  // namespace

bool SocketsReady() { return true; }

SocketHandle OpenSocket(int family, int type, int protocol) {
    const int fd = socket(family, type | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
    return fd < 0 ? kNoSocket : fd;
}

SocketHandle AcceptSocket(SocketHandle listener) {
    const int fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    return fd < 0 ? kNoSocket : fd;
}

void CloseSocket(SocketHandle socket) {
    if (socket != kNoSocket) close(socket);
}

ConnectStart StartConnect(SocketHandle socket, const sockaddr* address, size_t length) {
    if (connect(socket, address, static_cast<socklen_t>(length)) == 0) return ConnectStart::Connected;
    return errno == EINPROGRESS ? ConnectStart::InProgress : ConnectStart::Failed;
}

int SocketError(SocketHandle socket) {
    int error = 0;
    socklen_t length = sizeof error;
    // Reading SO_ERROR also clears it, so a second call can return 0 for the same failure.
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
    return error;
}

size_t BytesWaiting(SocketHandle socket) {
    int bytes = 0;
    if (ioctl(socket, FIONREAD, &bytes) != 0 || bytes < 0) return 0;
    return static_cast<size_t>(bytes);
}

void SetNoDelay(SocketHandle socket) {
    const int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

Transfer SendSome(SocketHandle socket, const void* data, size_t size) {
    // May take only part of the data: of 20 bytes it can move 12, and the caller must send the
    // other 8.
    const ssize_t n = send(socket, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n >= 0) return {Transfer::Result::Moved, static_cast<size_t>(n)};
    return Failed();
}

Transfer ReceiveSome(SocketHandle socket, void* buffer, size_t size) {
    const ssize_t n = recv(socket, buffer, size, MSG_DONTWAIT);
    if (n > 0) return {Transfer::Result::Moved, static_cast<size_t>(n)};
    // recv also returns 0 when asked for 0 bytes, so size must not be 0 or an open connection
    // reads as Closed.
    if (n == 0) return {Transfer::Result::Closed};
    return Failed();
}

int PollSockets(pollfd* fds, size_t count, int timeoutMs) { return poll(fds, count, timeoutMs); }

bool PollInterrupted() { return errno == EINTR; }

}  // namespace halbrik::can
