// The library's only file calls: a settings file read whole, a log appended to and a state file
// replaced whole, each accepted
// only as a regular file, so that a FIFO, a device, a directory or a planted link can neither
// hang nor fool the library. RegularFile.cpp has POSIX's calls, RegularFileWin32.cpp Windows'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace halbrik::file {

enum class ReadStatus : uint8_t {
    Read,     // the text holds the whole file
    Missing,  // no file at the path
    Refused,  // not a regular file, longer than the limit, or it cannot be read
};

struct ReadFile {
    ReadStatus status = ReadStatus::Missing;
    std::string text;
};

// Whether a link at the path itself is followed. A settings file may be a link the user made;
// a state file the library replaces is not followed, as it could be neither replaced nor removed.
enum class Links : uint8_t { Follow, Refuse };

// Reads a regular file of at most `limit` bytes; the check is made on the opened file, so it
// cannot be swapped between the check and the read.
ReadFile ReadRegularFile(const std::string& path, size_t limit, Links links = Links::Follow);

// Puts `text` whole in the regular file at `path`, making the folders that lead to it (the user's
// own, on POSIX): the text goes to a new file beside it, which then takes the name, so that a
// reader never sees half of it. A link, FIFO, device or folder at the path is left alone: false.
bool ReplaceRegularFile(const std::string& path, const std::string& text);
// Removes the regular file at `path` (not a link, FIFO, device or folder); true when none is left.
bool RemoveRegularFile(const std::string& path);

// An append-only handle on a regular file, created 0640 when missing; a link as the file's own
// name, a FIFO, a device or a folder is refused. Closed when it goes.
class AppendFile {
public:
    explicit AppendFile(const std::string& path);
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    bool IsOpen() const { return handle_ != kNone; }
    // One write of the whole line, or nothing; never raises a signal, never blocks for a reader.
    bool Append(const char* data, size_t length);

private:
    static constexpr intptr_t kNone = -1;
    intptr_t handle_ = kNone;  // a descriptor, or a Windows HANDLE
};

}  // namespace halbrik::file
