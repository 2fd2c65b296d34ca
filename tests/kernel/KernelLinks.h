// The kernel's network interfaces as the tests change them: up and down, added and deleted, and a
// serial-line CAN interface on a pseudo-terminal.
#pragma once

#include <string>
#include <thread>

// Runs `ip` with these arguments; throws when it fails.
void Ip(const std::string& arguments);
// Sets the interface up or down through SIOCSIFFLAGS; false when it cannot.
bool SetLinkUp(const std::string& interface, bool up);
// A vcan interface of this name, up, whatever a test did to it before.
void EnsureVcan(const std::string& interface);
// The raw sockets' receive filters the kernel lists for the interface (/proc/net/can).
int CanReceiversOn(const std::string& interface);

// An slcan interface whose serial line is a pty. The driver writes each command and frame to the
// pty's other end and waits for it to be taken, so a thread reads that end, as an adapter would,
// until the test lets the line fill.
class SlcanPty {
public:
    SlcanPty();  // throws when the driver cannot take the line
    ~SlcanPty();
    SlcanPty(const SlcanPty&) = delete;
    SlcanPty& operator=(const SlcanPty&) = delete;

    const std::string& Interface() const { return interface_; }
    // Nobody reads the line from now on.
    void StopReading();

private:
    void Read();

    int master_ = -1;
    int line_ = -1;
    int stop_[2] = {-1, -1};
    std::string interface_;
    std::thread reader_;
};
