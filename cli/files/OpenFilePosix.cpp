/*
 * Runs each file operation on one POSIX descriptor and reports it as a Step. Open must succeed
 * before the other calls, which use the descriptor it leaves in handle_. It opens without
 * blocking, checks the descriptor rather than the name, and only then turns blocking back on.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/files/OpenFile.h"

namespace cli::files {

namespace {

Step Failure(Fault fault, int error) { return {fault, std::strerror(error)}; }

// Opening a FIFO without a peer fails with ENXIO when writing; a missing folder is ENOENT.
Fault OpenFault(int error) {
    if (error == ENOENT) return Fault::Missing;
    // EISDIR comes from opening a folder for writing; a folder opened for reading gets through and
    // is caught by S_ISREG in Open.
    if (error == ENXIO || error == EISDIR) return Fault::NotRegular;
    return Fault::Failed;
}

}  // namespace

OpenFile::~OpenFile() {
    if (handle_ != kNone) ::close(static_cast<int>(handle_));
}

Step OpenFile::Open(const std::string& path, Purpose purpose) {
    // O_NOCTTY keeps a terminal at this path from becoming the process's controlling one. The
    // umask narrows the 0666 of a new file.
    const int fd = purpose == Purpose::Read
                       ? ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)
                       : ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return Failure(OpenFault(errno), errno);
    // Stored before the checks, so that the destructor closes the descriptor when one of them
    // fails.
    handle_ = fd;
    struct stat status {};
    if (::fstat(fd, &status) != 0) return Failure(Fault::Failed, errno);
    if (!S_ISREG(status.st_mode)) return {Fault::NotRegular, {}};
    // A regular file waits as files do again.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return Failure(Fault::Failed, errno);
    return {};
}

Step OpenFile::Size(unsigned long long& size) {
    struct stat status {};
    if (::fstat(static_cast<int>(handle_), &status) != 0) return Failure(Fault::Failed, errno);
    size = static_cast<unsigned long long>(status.st_size);
    return {};
}

Step OpenFile::Empty() {
    if (::ftruncate(static_cast<int>(handle_), 0) != 0) return Failure(Fault::Failed, errno);
    return {};
}

Step OpenFile::Read(char* data, size_t size, size_t& got) {
    for (;;) {
        const ssize_t n = ::read(static_cast<int>(handle_), data, size);
        // A signal came before any byte was moved, so the same call is simply made again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Failure(Fault::Failed, errno);
        got = static_cast<size_t>(n);
        return {};
    }
}

Step OpenFile::Write(const char* data, size_t size, size_t& put) {
    for (;;) {
        const ssize_t n = ::write(static_cast<int>(handle_), data, size);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno, so EIO stands in; passed on as success, it would keep
        // the loop in WriteRegularFile from advancing.
        if (n <= 0) return Failure(Fault::Failed, n < 0 ? errno : EIO);
        put = static_cast<size_t>(n);
        return {};
    }
}

Step OpenFile::Close() {
    const int result = ::close(static_cast<int>(handle_));
    // Cleared even when close fails, or the destructor would close the number again, by then
    // perhaps another file's.
    handle_ = kNone;
    if (result != 0) return Failure(Fault::Failed, errno);
    return {};
}

}  // namespace cli::files
