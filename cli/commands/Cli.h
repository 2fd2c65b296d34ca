// The commissioning program's logic from its command line to its exit status, on whatever
// library and console it is given.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/base/Error.h"
#include "cli/base/IConsole.h"
#include "cli/base/ICliLibrary.h"

namespace cli {

namespace exit_status {
constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr int kInterrupted = 130;
}  // namespace exit_status

// The one place where what went wrong becomes the exit status.
int ExitStatusOf(const std::optional<Error>& error);

// `args` without the program's name.
int RunCli(const std::vector<std::string>& args, ICliLibrary& library, IConsole& console, const std::string& version);

}  // namespace cli
