// A CAN_RAW socket of a test's own on an interface: it puts frames on the bus as another node
// would, error frames among them, and reads what others send.
#pragma once

#include <linux/can.h>

#include <optional>
#include <string>

class RawCanSocket {
public:
    // Throws when the interface cannot be opened. With `fdFrames` it may send CAN FD frames too.
    explicit RawCanSocket(const std::string& interface, bool fdFrames = false);
    ~RawCanSocket();
    RawCanSocket(const RawCanSocket&) = delete;
    RawCanSocket& operator=(const RawCanSocket&) = delete;

    int Fd() const { return fd_; }
    // 0, or the errno of a send that failed; never waits.
    int Send(const can_frame& frame);
    int Send(const canfd_frame& frame);
    // The next frame within `timeoutMs`, or nothing.
    std::optional<can_frame> Receive(int timeoutMs);

private:
    int fd_;
};

can_frame Frame(canid_t id, std::initializer_list<uint8_t> data = {});
// An error frame of the given classes (CAN_ERR_*), with the detail byte of a controller error.
can_frame ErrorFrame(canid_t classes, uint8_t controllerDetail = 0);
