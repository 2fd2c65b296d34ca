/*
 * Runs the same file operations on a Windows HANDLE, kept in handle_ as an integer. Open has to
 * succeed first, since the other calls use that handle unchecked. Failures become a Step with the
 * system's own words, and a single Read or Write may move less than asked, so callers loop.
 */
#include <windows.h>

#include <algorithm>

#include "cli/files/OpenFile.h"
#include "cli/files/Utf8Path.h"

namespace cli::files {

namespace {

std::string SystemWords(DWORD error) {
    char text[256] = {};
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                   sizeof text, nullptr);
    // FormatMessageA returns the number of characters written, 0 when it fails; error 5 without a
    // text then reads "error 5". The line end and full stop are trimmed so that the words fit
    // inside a longer message.
    std::string words(text, n);
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == '.')) words.pop_back();
    return words.empty() ? "error " + std::to_string(error) : words;
}

// Must follow the failed call directly, as another system call in between may change the last
// error.
Step LastFailure(Fault fault) { return {fault, SystemWords(GetLastError())}; }

Fault OpenFault(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Fault::Missing : Fault::Failed;
}

// The opened file itself is checked: a disk file, and no folder.
bool IsRegular(HANDLE handle) {
    // Pipes and consoles are not FILE_TYPE_DISK and stop at the first test. A failed query counts
    // as not regular.
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// One call's share of a transfer: a DWORD's worth, kept well below it.
DWORD Ask(size_t size) { return static_cast<DWORD>(std::min<size_t>(size, 1u << 20)); }

}  // namespace

OpenFile::~OpenFile() {
    if (handle_ != kNone) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

Step OpenFile::Open(const std::string& path, Purpose purpose) {
    const bool read = purpose == Purpose::Read;
    // A reader lets others read and write meanwhile; a writer lets them only read, so a second
    // writer cannot open the file. OPEN_ALWAYS creates a missing file but keeps what an existing
    // one holds.
    const HANDLE handle = CreateFileW(PathFromUtf8(path).c_str(), read ? GENERIC_READ : GENERIC_WRITE,
                                      read ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ, nullptr,
                                      read ? OPEN_EXISTING : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Saved at once, because both the fault and the words must come from this same error.
        const DWORD error = GetLastError();
        return {OpenFault(error), SystemWords(error)};
    }
    handle_ = reinterpret_cast<intptr_t>(handle);
    if (!IsRegular(handle)) return {Fault::NotRegular, {}};
    return {};
}

Step OpenFile::Size(unsigned long long& size) {
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(reinterpret_cast<HANDLE>(handle_), &length)) return LastFailure(Fault::Failed);
    size = static_cast<unsigned long long>(length.QuadPart);
    return {};
}

// Call this before the first Write: SetEndOfFile cuts at the file pointer, which each write moves
// on.
Step OpenFile::Empty() {
    // The file pointer is at its start.
    if (!SetEndOfFile(reinterpret_cast<HANDLE>(handle_))) return LastFailure(Fault::Failed);
    return {};
}

Step OpenFile::Read(char* data, size_t size, size_t& got) {
    DWORD n = 0;
    // Ask caps a call at 1 MiB, so a request for 3 MiB takes at least three. At the end of the
    // file ReadFile succeeds with n at 0.
    if (!ReadFile(reinterpret_cast<HANDLE>(handle_), data, Ask(size), &n, nullptr)) return LastFailure(Fault::Failed);
    got = n;
    return {};
}

Step OpenFile::Write(const char* data, size_t size, size_t& put) {
    DWORD n = 0;
    if (!WriteFile(reinterpret_cast<HANDLE>(handle_), data, Ask(size), &n, nullptr) || n == 0)
        return LastFailure(Fault::Failed);
    put = n;
    return {};
}

Step OpenFile::Close() {
    const BOOL closed = CloseHandle(reinterpret_cast<HANDLE>(handle_));
    // Reset whatever CloseHandle returned, so that the destructor does not close the handle a
    // second time.
    handle_ = kNone;
    if (!closed) return LastFailure(Fault::Failed);
    return {};
}

}  // namespace cli::files
