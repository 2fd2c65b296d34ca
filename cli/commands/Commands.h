// The commands, each from a checked invocation to an exit status. Each checks its input
// (files, the library's exports) before the master starts, and the master is shut down when it
// ends, on every path.
#pragma once

#include <string>

#include "cli/base/IConsole.h"
#include "cli/base/ICliLibrary.h"
#include "cli/commands/Invocation.h"

namespace cli {

int RunShow(const Invocation& inv, ICliLibrary& library, IConsole& console);
int RunDump(const Invocation& inv, ICliLibrary& library, IConsole& console, const std::string& version);
int RunApply(const Invocation& inv, ICliLibrary& library, IConsole& console);
int RunRead(const Invocation& inv, ICliLibrary& library, IConsole& console);
int RunWrite(const Invocation& inv, ICliLibrary& library, IConsole& console);

}  // namespace cli
