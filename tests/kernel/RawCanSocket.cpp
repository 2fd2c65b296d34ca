/*
 * Wraps one non-blocking CAN_RAW socket bound to a single interface, from construction to
 * destruction. Sending hands the kernel a whole classic or FD frame and reports the errno, while
 * receiving puts the only wait in poll. Two free functions build the classic and error frames that
 * tests send through it.
 */
#include "RawCanSocket.h"

#include <linux/can/error.h>
#include <linux/can/raw.h>
#include <net/if.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

RawCanSocket::RawCanSocket(const std::string& interface, bool fdFrames)
    : fd_(socket(PF_CAN, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, CAN_RAW)) {
    if (fd_ < 0) throw std::runtime_error("no CAN_RAW socket: " + std::string(std::strerror(errno)));
    const int on = 1;
    sockaddr_can address{};
    address.can_family = AF_CAN;
    address.can_ifindex = static_cast<int>(if_nametoindex(interface.c_str()));
    // Index 0 means the name is unknown and must not reach bind, where it would select every CAN
    // interface.
    if (address.can_ifindex == 0 ||
        (fdFrames && setsockopt(fd_, SOL_CAN_RAW, CAN_RAW_FD_FRAMES, &on, sizeof on) != 0) ||
        bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // Closing the socket may overwrite errno, so it is saved for the message. The destructor
        // does not run when a constructor throws, hence the close here.
        const int error = errno;
        close(fd_);
        throw std::runtime_error("cannot bind to " + interface + ": " + std::strerror(error));
    }
}

RawCanSocket::~RawCanSocket() { close(fd_); }

int RawCanSocket::Send(const can_frame& frame) {
    return send(fd_, &frame, sizeof frame, MSG_DONTWAIT) == ssize_t{sizeof frame} ? 0 : errno;
}

int RawCanSocket::Send(const canfd_frame& frame) {
    return send(fd_, &frame, sizeof frame, MSG_DONTWAIT) == ssize_t{sizeof frame} ? 0 : errno;
}

std::optional<can_frame> RawCanSocket::Receive(int timeoutMs) {
    pollfd readable{fd_, POLLIN, 0};
    if (poll(&readable, 1, timeoutMs) <= 0) return std::nullopt;
    can_frame frame{};
    if (recv(fd_, &frame, sizeof frame, MSG_DONTWAIT) != ssize_t{sizeof frame}) return std::nullopt;
    return frame;
}

can_frame Frame(canid_t id, std::initializer_list<uint8_t> data) {
    can_frame frame{};
    frame.can_id = id;
    // Data beyond 8 bytes is cut off; an empty list gives a frame of length 0.
    frame.len = static_cast<uint8_t>(std::min<size_t>(data.size(), CAN_MAX_DLEN));
    std::copy_n(data.begin(), frame.len, frame.data);
    return frame;
}

can_frame ErrorFrame(canid_t classes, uint8_t controllerDetail) {
    can_frame frame{};
    frame.can_id = CAN_ERR_FLAG | classes;
    frame.len = CAN_ERR_DLC;
    // Byte 1 holds the controller's detail bits, such as CAN_ERR_CRTL_RX_OVERFLOW; the other data
    // bytes stay zero.
    frame.data[1] = controllerDetail;
    return frame;
}
