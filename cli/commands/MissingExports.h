// The check that a command's library has the exports beyond the 14 operations that it needs.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "cli/base/Error.h"
#include "cli/base/ICliLibrary.h"

namespace cli {

// The PDO records, the small object calls and NMT.
inline constexpr std::array<std::string_view, 5> kRecordExports = {
    "HalbrikReadPdoRecord", "HalbrikWritePdoRecord", "HalbrikReadObject", "HalbrikWriteObject", "HalbrikNmt"};
// Whole values of any size and the slot's SDO time-out.
inline constexpr std::array<std::string_view, 3> kValueExports = {"HalbrikSetSdoTimeout", "HalbrikUpload",
                                                                  "HalbrikDownload"};

// The scan: many nodes' small objects at once, then device names of any size.
inline constexpr std::array<std::string_view, 3> kScanExports = {"HalbrikReadObjects", "HalbrikSetSdoTimeout",
                                                                 "HalbrikUpload"};

// The missing names among `needed` as a BadInput error, or none when the library has them all.
std::optional<Error> MissingExportsError(const ICliLibrary& library, const char* command,
                                         std::span<const std::string_view> needed = kRecordExports);

}  // namespace cli
