// What the reader finds wrong at one line of a file; ParseDeviceFile turns it into a FileError.
#pragma once

#include <string>

namespace cli::dcf {

struct LineError {
    int line = 0;
    std::string message;
};

}  // namespace cli::dcf
