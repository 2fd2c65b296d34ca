#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/files/RegularFile.h"

namespace cli::files {

namespace {

std::string SystemWords(int error) { return std::strerror(error); }

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    // Closed here so that a failure to write out on close is seen.
    int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// The opened file, once it is known to be a regular one, waits as files do again.
Fault CheckRegularAndBlock(int fd, struct stat& status, std::string& reason) {
    if (::fstat(fd, &status) != 0) {
        reason = SystemWords(errno);
        return Fault::Failed;
    }
    if (!S_ISREG(status.st_mode)) return Fault::NotRegular;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        reason = SystemWords(errno);
        return Fault::Failed;
    }
    return Fault::None;
}

// Opening a FIFO without a peer fails with ENXIO when writing; a missing folder is ENOENT.
Fault OpenFault(int error) {
    if (error == ENOENT) return Fault::Missing;
    if (error == ENXIO || error == EISDIR) return Fault::NotRegular;
    return Fault::Failed;
}

}  // namespace

FileRead ReadRegularFile(const std::string& path, size_t limit) {
    FileRead result;
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.Get() < 0) {
        result.fault = OpenFault(errno);
        result.reason = SystemWords(errno);
        return result;
    }
    struct stat status {};
    if ((result.fault = CheckRegularAndBlock(file.Get(), status, result.reason)) != Fault::None) return result;
    if (static_cast<unsigned long long>(status.st_size) > limit) {
        result.fault = Fault::TooLarge;
        return result;
    }
    // One byte past the bound, so that a file that grew since fstat still cannot pass.
    result.text.resize(limit + 1);
    size_t got = 0;
    while (got < result.text.size()) {
        const ssize_t n = ::read(file.Get(), result.text.data() + got, result.text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.fault = Fault::Failed;
            result.reason = SystemWords(errno);
            result.text.clear();
            return result;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    result.text.resize(got);
    if (got > limit) {
        result.fault = Fault::TooLarge;
        result.text.clear();
    }
    return result;
}

FileWritten WriteRegularFile(const std::string& path, const std::string& text) {
    FileWritten result;
    // Not truncated on opening: only a file known to be regular loses what it held.
    Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    if (file.Get() < 0) {
        result.fault = OpenFault(errno);
        result.reason = SystemWords(errno);
        return result;
    }
    struct stat status {};
    if ((result.fault = CheckRegularAndBlock(file.Get(), status, result.reason)) != Fault::None) return result;
    if (::ftruncate(file.Get(), 0) != 0) {
        result.fault = Fault::Failed;
        result.reason = SystemWords(errno);
        return result;
    }
    size_t put = 0;
    while (put < text.size()) {
        const ssize_t n = ::write(file.Get(), text.data() + put, text.size() - put);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            result.fault = Fault::Failed;
            result.reason = SystemWords(n < 0 ? errno : EIO);
            return result;
        }
        put += static_cast<size_t>(n);
    }
    if (file.Close() != 0) {
        result.fault = Fault::Failed;
        result.reason = SystemWords(errno);
    }
    return result;
}

}  // namespace cli::files
