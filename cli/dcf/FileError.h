// What is wrong with a device file, as every reading of one reports it.
#pragma once

#include <string>

namespace cli::dcf {

// What is wrong with a file: "FILE:LINE: message", or "FILE: message" when no line is to blame.
struct FileError {
    std::string text;
};

}  // namespace cli::dcf
