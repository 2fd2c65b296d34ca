// Reading and writing the program's files so that nothing but a regular file is ever read or
// written: the file is opened without waiting (a FIFO with no peer, or a device, opens at once or
// not at all) and the opened file itself is checked, so one swapped in after any earlier check of
// its name cannot hold the program up or take the text.
#pragma once

#include <cstddef>
#include <string>

namespace cli::files {

enum class Fault { None, Missing, NotRegular, TooLarge, Failed };

struct FileRead {
    Fault fault = Fault::None;
    std::string text;
    std::string reason;  // with Failed: the system's words
};

struct FileWritten {
    Fault fault = Fault::None;
    std::string reason;  // with Failed: the system's words
};

// The whole file at the UTF-8 `path`, when it is a regular file of at most `limit` bytes.
FileRead ReadRegularFile(const std::string& path, size_t limit);
// Gives the file at `path` the text, creating it, or replacing what a regular file there holds.
FileWritten WriteRegularFile(const std::string& path, const std::string& text);

}  // namespace cli::files
