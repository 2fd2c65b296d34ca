/*
 * Sets up and tears down the interfaces the tests need by two routes: the ip command through the
 * shell, and ioctls for the up flag and the slcan attachment. EnsureVcan uses both, adding the
 * interface only when its name has no index yet. SlcanPty attaches the slcan line discipline to
 * one end of a pty and drains the other from a thread. Closing the write end of a pipe is what
 * tells that thread to stop.
 */
#include "KernelLinks.h"

#include <fcntl.h>
#include <linux/tty.h>
#include <net/if.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

void Ip(const std::string& arguments) {
    const std::string command = "ip " + arguments;
    if (std::system(command.c_str()) != 0) throw std::runtime_error(command + " failed");
}

bool SetLinkUp(const std::string& interface, bool up) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    ifreq request{};
    std::strncpy(request.ifr_name, interface.c_str(), IFNAMSIZ - 1);
    // SIOCSIFFLAGS replaces the whole flag word, so the current flags are read first and only
    // IFF_UP is changed in them.
    bool done = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    if (done) {
        request.ifr_flags = static_cast<short>(up ? request.ifr_flags | IFF_UP : request.ifr_flags & ~IFF_UP);
        done = ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    }
    close(fd);
    return done;
}

void EnsureVcan(const std::string& interface) {
    if (if_nametoindex(interface.c_str()) == 0) Ip("link add dev " + interface + " type vcan");
    if (!SetLinkUp(interface, true)) throw std::runtime_error("cannot set " + interface + " up");
}

int CanReceiversOn(const std::string& interface) {
    std::ifstream lists("/proc/net/can/rcvlist_all");
    int count = 0;
    for (std::string line; std::getline(lists, line);) {
        const auto first = line.find_first_not_of(' ');
        // The trailing space takes part in the comparison, so for "vcan1" the six characters
        // "vcan10" of another interface's line do not match "vcan1 ".
        count += first != std::string::npos && line.compare(first, interface.size() + 1, interface + " ") == 0;
    }
    return count;
}

SlcanPty::SlcanPty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 || pipe2(stop_, O_CLOEXEC) != 0)
        throw std::runtime_error("no pty");
    line_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    const int discipline = N_SLCAN;
    char name[IFNAMSIZ] = {};
    // The driver picks the interface's name, so it is asked for through the line once the
    // discipline is attached.
    if (line_ < 0 || ioctl(line_, TIOCSETD, &discipline) != 0 || ioctl(line_, SIOCGIFNAME, name) != 0)
        throw std::runtime_error("cannot attach slcan to the pty");
    interface_ = name;
    reader_ = std::thread([this] { Read(); });
}

SlcanPty::~SlcanPty() {
    StopReading();
    // Hanging the line up first: the driver's last command then fails at once instead of
    // waiting for a reader.
    close(master_);
    close(line_);
    close(stop_[0]);
}

void SlcanPty::StopReading() {
    // The destructor calls this again after a test has; by then the thread is joined, and a second
    // close could hit a descriptor number reused elsewhere.
    if (!reader_.joinable()) return;
    close(stop_[1]);
    reader_.join();
}

void SlcanPty::Read() {
    char buffer[4096];
    for (;;) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        if (poll(fds, 2, 1000) < 0 && errno != EINTR) return;
        // A closed write end shows up as POLLHUP, not POLLIN, so any event on the pipe counts as
        // the signal to stop.
        if (fds[1].revents != 0) return;
        if ((fds[0].revents & POLLIN) != 0 && read(master_, buffer, sizeof buffer) <= 0) return;
    }
}
