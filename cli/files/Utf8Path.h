// A path given in UTF-8, as the program's arguments are on every system: on Windows a plain
// string would be read in the ANSI code page instead.
#pragma once

#include <filesystem>
#include <string>

namespace cli {

inline std::filesystem::path PathFromUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace cli
