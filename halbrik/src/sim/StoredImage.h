// What a simulated device stored, as text: one line "IIII.S=HEX" for each sub-index kept, the
// index in four hexadecimal digits, the sub-index in decimal, the value's bytes in hexadecimal in
// the order they go on the bus. Lines starting with '#' are comments; CR LF line ends are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace halbrik {

using StoredEntries = std::map<std::pair<uint16_t, uint8_t>, std::vector<uint8_t>>;

// The longest file read back, and the longest value a line may hold.
constexpr size_t kMaxStoredText = 64 * 1024;
constexpr size_t kMaxStoredValue = 64;

std::string FormatStored(const StoredEntries& entries);
// Nothing when a line is malformed, names a sub-index twice or holds a longer value.
std::optional<StoredEntries> ParseStored(std::string_view text);

}  // namespace halbrik
