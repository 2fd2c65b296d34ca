#include <windows.h>

#include "can/AppendFile.h"

namespace halbrik::can {
namespace {

std::wstring Utf16(const std::string& text) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

HANDLE Handle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

// FILE_APPEND_DATA alone: every write goes to the end of the file, as with O_APPEND. WriteFile
// has no text mode, so no \r comes before a \n.
AppendFile::AppendFile(const std::string& path) {
    if (path.empty()) return;
    const HANDLE file = CreateFileW(Utf16(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    // A console, pipe or device could block the bus's calls on every frame: only a disk file logs.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return;
    }
    handle_ = reinterpret_cast<intptr_t>(file);
}

AppendFile::~AppendFile() {
    if (IsOpen()) CloseHandle(Handle(handle_));
}

void AppendFile::Write(const char* data, size_t size) {
    if (!IsOpen()) return;
    DWORD written = 0;
    WriteFile(Handle(handle_), data, static_cast<DWORD>(size), &written, nullptr);
}

}  // namespace halbrik::can
