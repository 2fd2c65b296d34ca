#include "StoredImage.h"

#include <cstdio>

namespace halbrik {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::pair<std::pair<uint16_t, uint8_t>, std::vector<uint8_t>>> ParseLine(std::string_view line) {
    if (line.size() < 7 || line[4] != '.') return std::nullopt;
    uint32_t index = 0;
    for (size_t i = 0; i < 4; ++i) {
        const int digit = HexDigit(line[i]);
        if (digit < 0) return std::nullopt;
        index = index << 4 | static_cast<uint32_t>(digit);
    }
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals < 6 || equals > 8) return std::nullopt;
    uint32_t sub = 0;
    for (size_t i = 5; i < equals; ++i) {
        if (line[i] < '0' || line[i] > '9') return std::nullopt;
        sub = sub * 10 + static_cast<uint32_t>(line[i] - '0');
    }
    const std::string_view hex = line.substr(equals + 1);
    if (sub > 0xFF || hex.size() % 2 != 0 || hex.size() / 2 > kMaxStoredValue) return std::nullopt;
    std::vector<uint8_t> value;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        value.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return std::pair{std::pair{static_cast<uint16_t>(index), static_cast<uint8_t>(sub)}, std::move(value)};
}

}  // namespace

std::string FormatStored(const StoredEntries& entries) {
    std::string text = "# What a simulated device stored with 0x1010 \"save\"; 0x1011 \"load\" forgets it.\n";
    for (const auto& [address, value] : entries) {
        char head[16];
        std::snprintf(head, sizeof head, "%04X.%u=", unsigned{address.first}, unsigned{address.second});
        text += head;
        for (uint8_t byte : value) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X", unsigned{byte});
            text += hex;
        }
        text += '\n';
    }
    return text;
}

std::optional<StoredEntries> ParseStored(std::string_view text) {
    if (text.size() > kMaxStoredText) return std::nullopt;
    StoredEntries entries;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        auto entry = ParseLine(line);
        if (!entry || !entries.emplace(std::move(*entry)).second) return std::nullopt;
    }
    return entries;
}

}  // namespace halbrik
