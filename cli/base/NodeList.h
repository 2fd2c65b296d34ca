// The nodes a command works on: "5", "5-20" or "2,4,9-12", IDs 1 to 127, each at most once,
// in the order given.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace cli {

// The IDs, or a sentence saying what is wrong with the text.
std::variant<std::vector<uint8_t>, std::string> ParseNodeList(const std::string& text);

}  // namespace cli
