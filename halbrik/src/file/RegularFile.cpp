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

ReadFile ReadRegularFile(const std::string& path, size_t limit, Links links) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer. A link refused fails with ELOOP.
    const int noFollow = links == Links::Refuse ? O_NOFOLLOW : 0;
    const Descriptor file{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | noFollow)};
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

namespace {

// Every folder on the way to `path`'s own, each made when missing.
bool MakeFoldersFor(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    const size_t last = path.rfind('/');
    struct stat status {};
    return last != std::string::npos && last > 0 && stat(path.substr(0, last).c_str(), &status) == 0 &&
           S_ISDIR(status.st_mode);
}

// Nothing at the path, or a regular file: the only things a state file may replace.
bool FreeOrRegular(const std::string& path, bool& exists) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        exists = false;
        return errno == ENOENT;
    }
    exists = true;
    return S_ISREG(status.st_mode);
}

}  // namespace

bool ReplaceRegularFile(const std::string& path, const std::string& text) {
    bool exists = false;
    if (!MakeFoldersFor(path) || !FreeOrRegular(path, exists)) return false;
    const std::string fresh = path + ".new";
    bool freshExists = false;
    if (!FreeOrRegular(fresh, freshExists)) return false;
    {
        const Descriptor file{open(fresh.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600)};
        if (file.fd < 0 || !IsRegular(file.fd)) return false;
        for (size_t done = 0; done < text.size();) {
            const ssize_t written = WriteWithoutSigpipe(file.fd, text.data() + done, text.size() - done);
            if (written <= 0) {
                unlink(fresh.c_str());
                return false;
            }
            done += static_cast<size_t>(written);
        }
    }
    if (rename(fresh.c_str(), path.c_str()) != 0) {
        unlink(fresh.c_str());
        return false;
    }
    return true;
}

bool RemoveRegularFile(const std::string& path) {
    bool exists = false;
    if (!FreeOrRegular(path, exists)) return false;
    return !exists || unlink(path.c_str()) == 0 || errno == ENOENT;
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
