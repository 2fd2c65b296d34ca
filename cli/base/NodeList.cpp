#include "cli/base/NodeList.h"

#include <array>
#include <cctype>

namespace cli {

namespace {

// A decimal node ID of at most three digits, 1 to 127.
bool ParseId(const std::string& text, unsigned& id) {
    if (text.empty() || text.size() > 3) return false;
    id = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        id = id * 10 + static_cast<unsigned>(c - '0');
    }
    return true;
}

}  // namespace

std::variant<std::vector<uint8_t>, std::string> ParseNodeList(const std::string& text) {
    std::vector<uint8_t> ids;
    std::array<bool, 128> seen{};
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const size_t dash = part.find('-');
        unsigned first = 0;
        unsigned last = 0;
        const bool ok = dash == std::string::npos
                            ? ParseId(part, first) && ((last = first), true)
                            : ParseId(part.substr(0, dash), first) && ParseId(part.substr(dash + 1), last);
        if (!ok) return "\"" + part + "\" is not a node ID or a range of them, such as 5 or 9-12";
        if (first < 1 || first > 127 || last < 1 || last > 127)
            return "node IDs are 1 to 127, not \"" + part + "\"";
        if (last < first) return "the range \"" + part + "\" runs backwards";
        for (unsigned id = first; id <= last; ++id) {
            if (seen[id]) return "node " + std::to_string(id) + " is given twice";
            seen[id] = true;
            ids.push_back(static_cast<uint8_t>(id));
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return ids;
}

}  // namespace cli
