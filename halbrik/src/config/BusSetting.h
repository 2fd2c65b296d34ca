// One slot's bus setting: which bus the slot's master drives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace halbrik::config {

constexpr uint16_t kSocketcandPort = 29536;

struct BusSetting {
    enum class Kind : uint8_t { Sim, SocketCan, Socketcand };

    Kind kind = Kind::Sim;
    std::string interface;  // socketcan: the interface; socketcand: the server's channel
    std::string host;       // socketcand only
    uint16_t port = kSocketcandPort;

    // The interface name the traffic log gives the slot's frames.
    std::string LogName(uint8_t slot) const;

    friend bool operator==(const BusSetting&, const BusSetting&) = default;
};

// `sim`, `socketcan:<ifname>` or `socketcand://<host>[:<port>]/<channel>`; nothing for anything
// else. Surrounding blanks are allowed, nothing else around the value is.
std::optional<BusSetting> ParseBusSetting(std::string_view text);

}  // namespace halbrik::config
