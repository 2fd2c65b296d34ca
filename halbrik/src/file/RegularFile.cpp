#include "file/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

namespace halbrik::file {
namespace {

// Closes on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
};

bool IsRegular(int fd, off_t* size = nullptr) {
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return false;
    if (size != nullptr) *size = status.st_size;
    return true;
}

// A write whose SIGPIPE, should the file turn out to be a pipe after all, is taken back before
// the thread's mask is restored, so that the host never sees it.
ssize_t WriteWithoutSigpipe(int fd, const char* data, size_t length) {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
    sigset_t old;
    pthread_sigmask(SIG_BLOCK, &pipe, &old);
    ssize_t written = 0;
    do {
        written = write(fd, data, length);
    } while (written < 0 && errno == EINTR);
    if (written < 0 && errno == EPIPE && !alreadyPending) {
        const int saved = errno;
        const timespec now{0, 0};
        while (sigtimedwait(&pipe, nullptr, &now) < 0 && errno == EINTR) {
        }
        errno = saved;
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return written;
}

}  // namespace

ReadFile ReadRegularFile(const std::string& path, size_t limit) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const Descriptor file{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0) {
        return {errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Refused, {}};
    }
    off_t size = 0;
    if (!IsRegular(file.fd, &size) || size < 0 || static_cast<uintmax_t>(size) > limit) return {ReadStatus::Refused, {}};
    ReadFile result{ReadStatus::Read, {}};
    // The limit holds while reading too: the file may grow after the check.
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(file.fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return {ReadStatus::Refused, {}};
        if (got == 0) return result;
        if (result.text.size() + static_cast<size_t>(got) > limit) return {ReadStatus::Refused, {}};
        result.text.append(buffer, static_cast<size_t>(got));
    }
}

AppendFile::AppendFile(const std::string& path) {
    // O_NONBLOCK: a FIFO with no reader fails at once rather than hanging; O_NOFOLLOW: a link
    // planted at the path does not lead the log into another file.
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                        0640);
    if (fd < 0) return;
    if (!IsRegular(fd)) {
        close(fd);
        return;
    }
    handle_ = fd;
}

AppendFile::~AppendFile() {
    if (IsOpen()) close(static_cast<int>(handle_));
}

bool AppendFile::Append(const char* data, size_t length) {
    if (!IsOpen()) return false;
    return WriteWithoutSigpipe(static_cast<int>(handle_), data, length) == static_cast<ssize_t>(length);
}

}  // namespace halbrik::file
