#include "can/Sockets.h"

#include <windows.h>

#include <climits>
#include <mutex>

namespace halbrik::can {
namespace {

// WSAPoll's error of the last call on this thread: Winsock keeps it per thread, as errno.
thread_local bool pollInterrupted = false;

Transfer Failed() {
    const int error = WSAGetLastError();
    if (error == WSAEWOULDBLOCK) return {Transfer::Result::WouldBlock};
    if (error == WSAEINTR) return {Transfer::Result::Interrupted};
    return {Transfer::Result::Broken};
}

int Clamped(size_t size) { return size > INT_MAX ? INT_MAX : static_cast<int>(size); }

bool SetNonBlocking(SocketHandle socket) {
    u_long on = 1;
    return ioctlsocket(socket, FIONBIO, &on) == 0;
}

}  // namespace

// Once per process and never undone: WSACleanup while another thread still has a socket would
// break it, and the process's end releases Winsock anyway.
bool SocketsReady() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        WSADATA data;
        ready = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    });
    return ready;
}

SocketHandle OpenSocket(int family, int type, int protocol) {
    if (!SocketsReady()) return kNoSocket;
    const SocketHandle socket = WSASocketW(family, type, protocol, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (socket == kNoSocket) return kNoSocket;
    if (!SetNonBlocking(socket)) {
        closesocket(socket);
        return kNoSocket;
    }
    return socket;
}

SocketHandle AcceptSocket(SocketHandle listener) {
    const SocketHandle socket = accept(listener, nullptr, nullptr);
    if (socket == kNoSocket) return kNoSocket;
    // An accepted socket takes its listener's non-blocking mode; the handle is made uninheritable.
    SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0);
    if (!SetNonBlocking(socket)) {
        closesocket(socket);
        return kNoSocket;
    }
    return socket;
}

void CloseSocket(SocketHandle socket) {
    if (socket != kNoSocket) closesocket(socket);
}

ConnectStart StartConnect(SocketHandle socket, const sockaddr* address, size_t length) {
    if (connect(socket, address, Clamped(length)) == 0) return ConnectStart::Connected;
    return WSAGetLastError() == WSAEWOULDBLOCK ? ConnectStart::InProgress : ConnectStart::Failed;
}

int SocketError(SocketHandle socket) {
    int error = 0;
    int length = sizeof error;
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0) {
        return WSAGetLastError();
    }
    return error;
}

size_t BytesWaiting(SocketHandle socket) {
    u_long bytes = 0;
    if (ioctlsocket(socket, FIONREAD, &bytes) != 0) return 0;
    return bytes;
}

void SetNoDelay(SocketHandle socket) {
    const BOOL on = TRUE;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
}

// Winsock has no SIGPIPE to keep away, and the sockets are non-blocking already.
Transfer SendSome(SocketHandle socket, const void* data, size_t size) {
    const int n = send(socket, static_cast<const char*>(data), Clamped(size), 0);
    if (n >= 0) return {Transfer::Result::Moved, static_cast<size_t>(n)};
    return Failed();
}

Transfer ReceiveSome(SocketHandle socket, void* buffer, size_t size) {
    const int n = recv(socket, static_cast<char*>(buffer), Clamped(size), 0);
    if (n > 0) return {Transfer::Result::Moved, static_cast<size_t>(n)};
    if (n == 0) return {Transfer::Result::Closed};
    return Failed();
}

int PollSockets(pollfd* fds, size_t count, int timeoutMs) {
    pollInterrupted = false;
    // WSAPoll refuses an empty set.
    if (count == 0) {
        Sleep(timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs));
        return 0;
    }
    const int ready = WSAPoll(fds, static_cast<ULONG>(count), timeoutMs);
    if (ready == SOCKET_ERROR) {
        pollInterrupted = WSAGetLastError() == WSAEINTR;
        return -1;
    }
    return ready;
}

bool PollInterrupted() { return pollInterrupted; }

}  // namespace halbrik::can
