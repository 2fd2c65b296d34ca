// The system's sockets behind one small set of calls: POSIX sockets, or Winsock on Windows. The
// socketcand transport, the connect and the waiting use only these, so neither system shows
// through them.
#pragma once

#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#endif

#include <cstddef>
#include <cstdint>

namespace halbrik::can {

#if defined(_WIN32)
using SocketHandle = SOCKET;
inline constexpr SocketHandle kNoSocket = INVALID_SOCKET;
#else
using SocketHandle = int;
inline constexpr SocketHandle kNoSocket = -1;
#endif

// Starts the system's sockets once per process (WSAStartup on Windows); false when there are none.
bool SocketsReady();

// A non-blocking socket that child processes do not inherit, or kNoSocket.
SocketHandle OpenSocket(int family, int type, int protocol);
// The next connection waiting on a listening socket, non-blocking and not inherited, or kNoSocket.
SocketHandle AcceptSocket(SocketHandle listener);
void CloseSocket(SocketHandle socket);

enum class ConnectStart : uint8_t { Connected, InProgress, Failed };
ConnectStart StartConnect(SocketHandle socket, const sockaddr* address, size_t length);
// The socket's pending error (SO_ERROR): 0 while a connection is under way or once it is made.
int SocketError(SocketHandle socket);
// Bytes received and not yet read (FIONREAD); 0 when they cannot be counted.
size_t BytesWaiting(SocketHandle socket);
// Nagle's delay off: every frame is one short line the other end waits for.
void SetNoDelay(SocketHandle socket);

struct Transfer {
    enum class Result : uint8_t {
        Moved,        // `bytes` bytes went out or came in
        WouldBlock,   // nothing now: wait for the socket
        Interrupted,  // a signal came first: try again
        Closed,       // the peer closed the connection (receiving only)
        Broken,       // the connection failed
    };
    Result result;
    size_t bytes = 0;
};
// Neither blocks nor raises SIGPIPE.
Transfer SendSome(SocketHandle socket, const void* data, size_t size);
Transfer ReceiveSome(SocketHandle socket, void* buffer, size_t size);

// poll(), or WSAPoll(); with no sockets it only sleeps. poll()'s count, 0 at the time-out, -1 on
// an error, when PollInterrupted() tells whether a signal ended the wait.
int PollSockets(pollfd* fds, size_t count, int timeoutMs);
bool PollInterrupted();

}  // namespace halbrik::can
