#include "config/BusSetting.h"

#include <algorithm>
#include <charconv>

namespace halbrik::config {
namespace {

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Linux's IFNAMSIZ, the same on every system: a socketcand channel names an interface of the
// gateway's Linux, whatever system the master runs on.
constexpr size_t kInterfaceNameSize = 16;

// The kernel refuses these names for an interface; a socketcand channel is an interface name too.
bool IsInterfaceName(std::string_view name) {
    if (name.empty() || name.size() > kInterfaceNameSize - 1 || name == "." || name == "..") return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == ':' || c == '#' || static_cast<unsigned char>(c) <= ' ' ||
               static_cast<unsigned char>(c) >= 0x7F;
    });
}

// A socketcand channel goes into the server's `< open … >` command: only letters, digits, `_`,
// `-` and `.`, so that no `<`, `>` or blank can end the command and start another.
bool IsChannelName(std::string_view name) {
    if (!IsInterfaceName(name)) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-' ||
               c == '.';
    });
}

bool IsHostName(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    if (host.front() == '[') {  // an IPv6 address in brackets
        if (host.size() < 3 || host.back() != ']') return false;
        host = host.substr(1, host.size() - 2);
        return std::all_of(host.begin(), host.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' ||
                   c == '.';
        });
    }
    return std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
               c == '.' || c == '_';
    });
}

std::optional<uint16_t> ParsePort(std::string_view text) {
    if (text.empty() || text.size() > 5) return std::nullopt;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value == 0 || value > 65535) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(value);
}

std::optional<BusSetting> ParseSocketcand(std::string_view rest) {
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    std::string_view authority = rest.substr(0, slash);
    const std::string_view channel = rest.substr(slash + 1);

    BusSetting setting;
    setting.kind = BusSetting::Kind::Socketcand;
    // The port follows the last colon, but not one inside an IPv6 address's brackets.
    const auto colon = authority.rfind(':');
    const auto bracket = authority.rfind(']');
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        const auto port = ParsePort(authority.substr(colon + 1));
        if (!port) return std::nullopt;
        setting.port = *port;
        authority = authority.substr(0, colon);
    }
    if (!IsHostName(authority) || !IsChannelName(channel)) return std::nullopt;
    setting.host = std::string(authority);
    setting.interface = std::string(channel);
    return setting;
}

}  // namespace

std::string BusSetting::LogName(uint8_t slot) const {
    return kind == Kind::Sim ? "sim" + std::to_string(slot) : interface;
}

std::optional<BusSetting> ParseBusSetting(std::string_view text) {
    text = Trimmed(text);
    constexpr std::string_view kSocketCan = "socketcan:";
    constexpr std::string_view kSocketcand = "socketcand://";
    if (text == "sim") return BusSetting{};
    if (text.starts_with(kSocketcand)) return ParseSocketcand(text.substr(kSocketcand.size()));
    if (text.starts_with(kSocketCan)) {
        const std::string_view name = text.substr(kSocketCan.size());
        if (!IsInterfaceName(name)) return std::nullopt;
        BusSetting setting;
        setting.kind = BusSetting::Kind::SocketCan;
        setting.interface = std::string(name);
        return setting;
    }
    return std::nullopt;
}

}  // namespace halbrik::config
