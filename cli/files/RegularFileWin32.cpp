/*
 * Reads and writes whole files as byte strings on Windows, refusing whatever is not a regular disk
 * file. Both functions follow one path: open, check what was opened, then move the bytes in
 * blocks. Failures come back in the result as a fault, with the system's words where a system call
 * gave the error. The check uses the open handle rather than the path, so the file that was
 * checked is the file that is read or written.
 */
#include <windows.h>

#include <algorithm>
#include <filesystem>

#include "cli/files/RegularFile.h"

namespace cli::files {

namespace {

std::string SystemWords(DWORD error) {
    char text[256] = {};
    // Without IGNORE_INSERTS a system message with a placeholder such as %1 would want arguments,
    // and none are passed.
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                   sizeof text, nullptr);
    std::string words(text, n);
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == '.')) words.pop_back();
    // FormatMessageA returns 0 when it has no text for the code, which leaves words empty; the
    // number is then shown instead.
    return words.empty() ? "error " + std::to_string(error) : words;
}

// Owns one handle and closes it on every way out of the functions below. Copying is deleted
// because two owners would close the same handle twice.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

// The path is UTF-8, as the program's arguments are; a plain string would be read in the ANSI code page.
HANDLE Open(const std::string& path, DWORD access, DWORD share, DWORD disposition) {
    const std::filesystem::path wide(std::u8string(path.begin(), path.end()));
    return CreateFileW(wide.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

Fault OpenFault(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Fault::Missing : Fault::Failed;
}

// The opened file itself is checked: a disk file, and no folder.
bool IsRegular(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

FileRead ReadRegularFile(const std::string& path, size_t limit) {
    FileRead result;
    Handle file(Open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING));
    if (file.Get() == INVALID_HANDLE_VALUE) {
        // Taken before anything else runs, since a later system call may overwrite the thread's
        // last error.
        const DWORD error = GetLastError();
        result.fault = OpenFault(error);
        result.reason = SystemWords(error);
        return result;
    }
    if (!IsRegular(file.Get())) {
        result.fault = Fault::NotRegular;
        return result;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size)) {
        result.fault = Fault::Failed;
        result.reason = SystemWords(GetLastError());
        return result;
    }
    if (static_cast<unsigned long long>(size.QuadPart) > limit) {
        result.fault = Fault::TooLarge;
        return result;
    }
    // One byte past the bound, so that a file that grew since its size was read still cannot pass.
    result.text.resize(limit + 1);
    size_t got = 0;
    while (got < result.text.size()) {
        DWORD n = 0;
        // ReadFile counts in a DWORD, so each request is capped at 1 MiB. With a limit of 10 the
        // buffer is 11 bytes: a 10-byte file ends with n == 0 and got at 10, while an 11th byte
        // takes got past the limit.
        const DWORD ask = static_cast<DWORD>(std::min<size_t>(result.text.size() - got, 1u << 20));
        if (!ReadFile(file.Get(), result.text.data() + got, ask, &n, nullptr)) {
            result.fault = Fault::Failed;
            result.reason = SystemWords(GetLastError());
            result.text.clear();
            return result;
        }
        if (n == 0) break;
        got += n;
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
    Handle file(Open(path, GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS));
    if (file.Get() == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        result.fault = OpenFault(error);
        result.reason = SystemWords(error);
        return result;
    }
    if (!IsRegular(file.Get())) {
        result.fault = Fault::NotRegular;
        return result;
    }
    if (!SetEndOfFile(file.Get())) {  // the file pointer is at its start: empties it
        result.fault = Fault::Failed;
        result.reason = SystemWords(GetLastError());
        return result;
    }
    size_t put = 0;
    // The write goes out in blocks and put advances by what was taken: 1.5 MiB goes as 1 MiB and
    // then the rest. Empty text skips the loop and leaves an empty file, and a failure here leaves
    // the part already written.
    while (put < text.size()) {
        DWORD n = 0;
        const DWORD ask = static_cast<DWORD>(std::min<size_t>(text.size() - put, 1u << 20));
        if (!WriteFile(file.Get(), text.data() + put, ask, &n, nullptr) || n == 0) {
            result.fault = Fault::Failed;
            result.reason = SystemWords(GetLastError());
            return result;
        }
        put += n;
    }
    return result;
}

}  // namespace cli::files
