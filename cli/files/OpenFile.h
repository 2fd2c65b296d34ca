// The system's calls under RegularFile.cpp: one file opened without waiting, checked once open to
// be a regular one, then read or written. OpenFilePosix.cpp has POSIX's calls, OpenFileWin32.cpp
// Windows'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/files/RegularFile.h"

namespace cli::files {

// How one call went: Fault::None, or the fault with the system's words where it gave any.
struct Step {
    Fault fault = Fault::None;
    std::string reason;
};

class OpenFile {
public:
    // Write creates a missing file and empties none: only Empty does, once the file is known regular.
    enum class Purpose { Read, Write };

    OpenFile() = default;
    ~OpenFile();
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    // Missing, NotRegular or Failed when the path gives no regular file; once open, reads and
    // writes wait as they do on any file.
    Step Open(const std::string& path, Purpose purpose);
    Step Size(unsigned long long& size);
    Step Empty();
    // Up to `size` bytes; `got` is 0 at the end of the file.
    Step Read(char* data, size_t size, size_t& got);
    // At least one of the `size` bytes, or a failure; `put` says how many.
    Step Write(const char* data, size_t size, size_t& put);
    // Closed here so that a failure to write out on closing is seen.
    Step Close();

private:
    static constexpr intptr_t kNone = -1;
    intptr_t handle_ = kNone;  // a descriptor, or a Windows HANDLE
};

}  // namespace cli::files
