// The check that a command's library has the exports beyond the 14 operations that it needs.
#pragma once

#include "cli/base/IConsole.h"
#include "cli/base/ICliLibrary.h"

namespace cli {

// False, with the missing names on standard error, when the library lacks any.
bool HasExports(ICliLibrary& library, IConsole& console, const char* command);

}  // namespace cli
