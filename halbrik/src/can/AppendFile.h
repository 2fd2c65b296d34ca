// A file opened for appending, written one whole line at a time: the traffic log's file. The
// system's calls stay in AppendFilePosix.cpp and AppendFileWin32.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace halbrik::can {

class AppendFile {
public:
    // Created when missing; a path that cannot be opened gives a file that writes nothing.
    explicit AppendFile(const std::string& path);
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    bool IsOpen() const { return handle_ != kNone; }
    // At the end of the file in one write, so that lines from other writers never interleave.
    // The bytes go as they are: a line ends in \n on every system.
    void Write(const char* data, size_t size);

private:
    static constexpr intptr_t kNone = -1;
    intptr_t handle_ = kNone;  // a descriptor, or a Windows HANDLE
};

}  // namespace halbrik::can
