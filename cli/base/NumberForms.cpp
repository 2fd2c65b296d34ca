#include "cli/base/NumberForms.h"

namespace cli {

std::optional<Number> ReadNumber(std::string_view text) {
    Number number;
    unsigned base = 10;
    if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.size() > 1 && text[0] == '0') {
        base = 8;
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    number.decimal = base == 10;
    for (const char c : text) {
        unsigned digit = 16;
        if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
        if (digit >= base) return std::nullopt;
        if (number.magnitude > (~uint64_t{0} - digit) / base) number.overflow = true;
        else number.magnitude = number.magnitude * base + digit;
    }
    return number;
}

std::string_view TrimmedText(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

NodeIdSplit SplitNodeId(std::string_view text) {
    static constexpr std::string_view kNodeId = "$nodeid";
    size_t at = std::string_view::npos;
    for (size_t i = 0; i + kNodeId.size() <= text.size() && at == std::string_view::npos; ++i) {
        bool same = true;
        for (size_t j = 0; j < kNodeId.size() && same; ++j) {
            const char c = text[i + j];
            same = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == kNodeId[j];
        }
        if (same) at = i;
    }
    NodeIdSplit split;
    if (at == std::string_view::npos) {
        split.number = text;
        return split;
    }
    split.plusNodeId = true;
    const std::string_view before = TrimmedText(text.substr(0, at));
    const std::string_view after = TrimmedText(text.substr(at + kNodeId.size()));
    if (before.empty() && after.empty()) {
        split.number = "0";
        return split;
    }
    if (before.empty() && after.front() == '+') split.number = TrimmedText(after.substr(1));
    else if (after.empty() && before.back() == '+') split.number = TrimmedText(before.substr(0, before.size() - 1));
    else split.wellFormed = false;
    return split;
}

}  // namespace cli
