// Text as the library keeps it (UTF-8) and as Windows takes it (UTF-16), so that a path or a
// variable outside the ANSI code page survives. Windows only.
#pragma once

#include <string>

namespace halbrik::file {

// Empty for empty or invalid UTF-8.
std::wstring Utf16(const std::string& text);
std::string Utf8(const std::wstring& text);

}  // namespace halbrik::file
