#include "can/NameLookup.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace halbrik::can {
namespace {

// How often the caller looks whether the resolver is done: a small delay on a name that
// resolves, no effect on the deadline.
constexpr BusTime kPollStep = std::chrono::milliseconds(5);

std::optional<std::vector<SocketAddress>> Resolve(const std::string& host, uint16_t port, int flags) {
    addrinfo hints{};
    hints.ai_family = 0;  // IPv4 or IPv6, whichever the name has
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | flags;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return std::nullopt;
    std::vector<SocketAddress> addresses;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_addrlen > sizeof(sockaddr_storage)) continue;
        SocketAddress address;
        address.family = entry->ai_family;
        address.type = entry->ai_socktype;
        address.protocol = entry->ai_protocol;
        std::memcpy(&address.address, entry->ai_addr, entry->ai_addrlen);
        address.length = entry->ai_addrlen;
        addresses.push_back(address);
    }
    freeaddrinfo(found);
    return addresses;
}

// What the look-up thread and its caller share; whichever lets go last frees it.
// Look-ups left running at their deadline each hold a thread until the resolver gives up; past
// this many, a slot's bus is unavailable rather than the host's threads running out.
constexpr int kMaxLookUps = 8;
std::atomic<int> lookUps{0};

struct Pending {
    std::mutex mutex;
    bool done = false;
    std::optional<std::vector<SocketAddress>> addresses;
};

}  // namespace

std::optional<std::vector<SocketAddress>> SystemResolver(const std::string& host, uint16_t port) {
    return Resolve(host, port, 0);
}

int LookUpsUnderWay() { return lookUps.load(); }

std::optional<std::vector<SocketAddress>> NumericAddress(const std::string& host, uint16_t port) {
    return Resolve(host, port, AI_NUMERICHOST);
}

std::optional<std::vector<SocketAddress>> LookUp(const std::string& host, uint16_t port, IoWait& wait, BusTime deadline,
                                                 const Resolver& resolver) {
    if (auto numeric = NumericAddress(host, port)) return numeric;
    if (lookUps.fetch_add(1) >= kMaxLookUps) {
        --lookUps;
        return std::nullopt;
    }
    auto pending = std::make_shared<Pending>();
    try {
        std::thread([pending, host, port, resolver] {
            auto addresses = resolver(host, port);
            {
                const std::lock_guard lock(pending->mutex);
                pending->addresses = std::move(addresses);
                pending->done = true;
            }
            --lookUps;
        }).detach();
    } catch (const std::system_error&) {
        --lookUps;
        return std::nullopt;  // no thread to be had: no look-up either
    }
    for (;;) {
        {
            const std::lock_guard lock(pending->mutex);
            if (pending->done) return std::move(pending->addresses);
        }
        const BusTime now = wait.Now();
        if (now >= deadline) return std::nullopt;
        wait.Wait(nullptr, 0, std::min(deadline, now + kPollStep));
    }
}

}  // namespace halbrik::can
