#include <windows.h>

#include "file/RegularFile.h"
#include "file/WindowsText.h"

namespace halbrik::file {
namespace {

// Closes on every way out.
struct Handle {
    HANDLE handle;
    ~Handle() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};

// A file on a disk, not a console, pipe, device or folder: those could block or never end.
// `refused` names further attributes the caller will not take.
bool IsRegular(HANDLE file, DWORD refused = 0) {
    if (GetFileType(file) != FILE_TYPE_DISK) return false;
    BY_HANDLE_FILE_INFORMATION information{};
    return GetFileInformationByHandle(file, &information) != 0 &&
           (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | refused)) == 0;
}

}  // namespace

ReadFile ReadRegularFile(const std::string& path, size_t limit, Links links) {
    const std::wstring wide = Utf16(path);
    if (wide.empty()) return {ReadStatus::Refused, {}};
    // FILE_FLAG_BACKUP_SEMANTICS lets a folder open, so that it is refused rather than missing; a
    // link refused is opened itself and then refused as a reparse point.
    const DWORD refused = links == Links::Refuse ? FILE_ATTRIBUTE_REPARSE_POINT : 0;
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (links == Links::Refuse ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    const Handle file{CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, flags, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return {error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ReadStatus::Missing
                                                                                 : ReadStatus::Refused,
                {}};
    }
    LARGE_INTEGER size{};
    if (!IsRegular(file.handle, refused) || GetFileSizeEx(file.handle, &size) == 0 || size.QuadPart < 0 ||
        static_cast<unsigned long long>(size.QuadPart) > limit) {
        return {ReadStatus::Refused, {}};
    }
    ReadFile result{ReadStatus::Read, {}};
    // The limit holds while reading too: the file may grow after the check.
    char buffer[4096];
    for (;;) {
        DWORD got = 0;
        if (::ReadFile(file.handle, buffer, sizeof buffer, &got, nullptr) == 0) return {ReadStatus::Refused, {}};
        if (got == 0) return result;
        if (result.text.size() + got > limit) return {ReadStatus::Refused, {}};
        result.text.append(buffer, got);
    }
}

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Every folder on the way to `path`'s own, each made when missing; a drive or share is not made.
bool MakeFoldersFor(const std::wstring& path) {
    size_t start = 3;  // past "C:\"
    if (path.size() > 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        // \\server\share\: the share is there or not.
        const size_t server = path.find_first_of(L"\\/", 2);
        start = server == std::wstring::npos ? path.size() : path.find_first_of(L"\\/", server + 1);
        if (start == std::wstring::npos) return false;
        ++start;
    }
    size_t last = std::wstring::npos;
    for (size_t i = start; i < path.size(); ++i) {
        if (!IsSeparator(path[i])) continue;
        last = i;
        const std::wstring folder = path.substr(0, i);
        if (CreateDirectoryW(folder.c_str(), nullptr) == 0 && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    }
    if (last == std::wstring::npos) return false;
    const DWORD attributes = GetFileAttributesW(path.substr(0, last).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Nothing at the path, or a plain file: the only things a state file may replace.
bool FreeOrRegular(const std::wstring& path, bool& exists) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists) return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND;
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

}  // namespace

bool ReplaceRegularFile(const std::string& path, const std::string& text) {
    const std::wstring wide = Utf16(path);
    bool exists = false;
    if (wide.empty() || !MakeFoldersFor(wide) || !FreeOrRegular(wide, exists)) return false;
    const std::wstring fresh = wide + L".new";
    bool freshExists = false;
    if (!FreeOrRegular(fresh, freshExists) || text.size() > MAXDWORD) return false;
    {
        const Handle file{CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)};
        if (file.handle == INVALID_HANDLE_VALUE || !IsRegular(file.handle, FILE_ATTRIBUTE_REPARSE_POINT)) return false;
        DWORD written = 0;
        if (WriteFile(file.handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) == 0 ||
            written != text.size()) {
            return false;
        }
    }
    if (MoveFileExW(fresh.c_str(), wide.c_str(), MOVEFILE_REPLACE_EXISTING) == 0) {
        DeleteFileW(fresh.c_str());
        return false;
    }
    return true;
}

bool RemoveRegularFile(const std::string& path) {
    const std::wstring wide = Utf16(path);
    bool exists = false;
    if (wide.empty() || !FreeOrRegular(wide, exists)) return false;
    return !exists || DeleteFileW(wide.c_str()) != 0 || GetLastError() == ERROR_FILE_NOT_FOUND;
}

// FILE_APPEND_DATA alone: every write goes to the end of the file, as with O_APPEND. WriteFile
// has no text mode, so no \r comes before a line's \n. A link planted at the path is opened
// itself, not followed, and refused.
AppendFile::AppendFile(const std::string& path) {
    const std::wstring wide = Utf16(path);
    if (wide.empty()) return;
    const HANDLE file = CreateFileW(wide.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    if (!IsRegular(file, FILE_ATTRIBUTE_REPARSE_POINT)) {
        CloseHandle(file);
        return;
    }
    handle_ = reinterpret_cast<intptr_t>(file);
}

AppendFile::~AppendFile() {
    if (IsOpen()) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool AppendFile::Append(const char* data, size_t length) {
    if (!IsOpen() || length > MAXDWORD) return false;
    DWORD written = 0;
    return WriteFile(reinterpret_cast<HANDLE>(handle_), data, static_cast<DWORD>(length), &written, nullptr) != 0 &&
           written == length;
}

}  // namespace halbrik::file
