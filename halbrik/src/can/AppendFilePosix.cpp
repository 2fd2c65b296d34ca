/*
 * Appends through a POSIX descriptor; O_APPEND makes the kernel place each write at the current
 * end of the file.
 */
#include <fcntl.h>
#include <unistd.h>

#include "can/AppendFile.h"

namespace halbrik::can {

AppendFile::AppendFile(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    // Descriptor 0 is valid, so only negative results count as failure.
    if (fd >= 0) handle_ = fd;
}

AppendFile::~AppendFile() {
    if (IsOpen()) close(static_cast<int>(handle_));
}

void AppendFile::Write(const char* data, size_t size) {
    if (!IsOpen()) return;
    [[maybe_unused]] const ssize_t written = write(static_cast<int>(handle_), data, size);
}

}  // namespace halbrik::can
