/*
 * Converts whole strings between UTF-8 and UTF-16 in two calls each: the first only counts the
 * units needed, the second fills a string of that size.
 */
#include "file/WindowsText.h"

#include <windows.h>

namespace halbrik::file {

std::wstring Utf16(const std::string& text) {
    if (text.empty()) return {};
    // The length is passed explicitly, so no terminator is counted or written into the result.
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0);
    if (size <= 0) return {};
    std::wstring out(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    // With no flags set, an unpaired surrogate becomes U+FFFD instead of failing the conversion.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    if (size <= 0) return {};
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

}  // namespace halbrik::file
