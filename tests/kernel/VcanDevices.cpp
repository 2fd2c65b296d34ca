/*
 * Runs a loop on its own thread that reads each request from the raw socket, lets the simulated
 * gateway answer it, passes both to the test's hook and sends what is left of the answers. One
 * mutex guards the gateway, the hook and the request count, which the test's thread also reaches.
 * Closing the pipe's write end stops the loop.
 */
#include "VcanDevices.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

VcanDevices::VcanDevices(const std::string& interface) : socket_(interface) {
    if (pipe2(stop_, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    thread_ = std::thread([this] { Serve(); });
}

VcanDevices::~VcanDevices() {
    close(stop_[1]);
    // The thread uses the pipe's read end and the other members, so it must have ended before any
    // of them goes.
    thread_.join();
    close(stop_[0]);
}

void VcanDevices::SetHook(Hook hook) {
    const std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}

halbrik::DeviceProfile VcanDevices::Profile(uint8_t node) {
    const std::lock_guard lock(mutex_);
    for (const auto& device : gateway_.Simulated().Devices())
        if (device->NodeId() == node) return device->Profile();
    return {};
}

bool VcanDevices::AwaitRequests(int count, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // The count runs from construction, not from this call, so requests already served are
    // included.
    return served_.wait_for(lock, limit, [&] { return requests_ >= count; });
}

void VcanDevices::Serve() {
    for (;;) {
        pollfd fds[2] = {{socket_.Fd(), POLLIN, 0}, {stop_[0], POLLIN, 0}};
        if (poll(fds, 2, 1000) < 0 && errno != EINTR) return;
        if (fds[1].revents != 0) return;
        if (fds[0].revents == 0) continue;
        can_frame in{};
        const ssize_t got = recv(socket_.Fd(), &in, sizeof in, MSG_DONTWAIT);
        // Down for a while is an error once; an interface deleted is the end.
        if (got < 0 && (errno == ENODEV || errno == EBADF)) return;
        if (got != ssize_t{sizeof in} || (in.can_id & (CAN_EFF_FLAG | CAN_RTR_FLAG | CAN_ERR_FLAG)) != 0) continue;

        halbrik::can::CanFrame request{in.can_id, std::min<uint8_t>(in.len, CAN_MAX_DLEN), {}};
        std::memcpy(request.data.data(), in.data, request.len);
        std::vector<halbrik::can::CanFrame> answers;
        // Held until the answers are sent: a waiter in AwaitRequests wakes only after that, and
        // SetHook returns only when no hook is running. A hook that called SetHook, Profile or
        // AwaitRequests would block on this mutex itself.
        const std::lock_guard lock(mutex_);
        ++requests_;
        served_.notify_all();
        gateway_.Handle(request, answers);
        if (hook_) hook_(request, socket_, answers);
        for (const auto& answer : answers) {
            can_frame out{};
            out.can_id = answer.id;
            out.len = answer.len;
            std::memcpy(out.data, answer.data.data(), answer.len);
            socket_.Send(out);
        }
    }
}
