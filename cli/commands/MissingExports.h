// The check that a command's library has the exports beyond the 14 operations that it needs.
#pragma once

#include <optional>

#include "cli/base/Error.h"
#include "cli/base/ICliLibrary.h"

namespace cli {

// The missing names as a BadInput error, or none when the library has them all.
std::optional<Error> MissingExportsError(const ICliLibrary& library, const char* command);

}  // namespace cli
