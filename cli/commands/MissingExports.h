// The check that a command's library has the exports beyond the 14 operations that it needs.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "cli/base/IConsole.h"
#include "cli/base/ICliLibrary.h"

namespace cli {

// The PDO records, the small object calls and NMT.
inline constexpr std::array<std::string_view, 5> kRecordExports = {
    "HalbrikReadPdoRecord", "HalbrikWritePdoRecord", "HalbrikReadObject", "HalbrikWriteObject", "HalbrikNmt"};
// Whole values of any size and the slot's SDO time-out.
inline constexpr std::array<std::string_view, 3> kValueExports = {"HalbrikSetSdoTimeout", "HalbrikUpload",
                                                                  "HalbrikDownload"};

// False, with the missing names on standard error, when the library lacks any of `needed`.
bool HasExports(ICliLibrary& library, IConsole& console, const char* command,
                std::span<const std::string_view> needed = kRecordExports);

}  // namespace cli
