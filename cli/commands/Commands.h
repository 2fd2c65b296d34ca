// The commands, each from its options to what went wrong, if anything, with one signature. Each
// checks its input (files, the library's exports) before the master starts, and the master is
// shut down when it ends, on every path. The reports go to standard output as they are made; the
// exit status is chosen from the error alone (ExitStatusOf).
#pragma once

#include <optional>
#include <string>

#include "cli/base/Error.h"
#include "cli/base/IConsole.h"
#include "cli/base/ICliLibrary.h"
#include "cli/commands/Options.h"

namespace cli {

struct CommandContext {
    const CommonOptions& common;
    ICliLibrary& library;
    IConsole& console;
    const std::string& version;
};

using CommandResult = std::optional<Error>;

CommandResult Run(const CommandContext& context, const ShowOptions& options);
CommandResult Run(const CommandContext& context, const DumpOptions& options);
CommandResult Run(const CommandContext& context, const ApplyOptions& options);
CommandResult Run(const CommandContext& context, const ReadOptions& options);
CommandResult Run(const CommandContext& context, const WriteOptions& options);
CommandResult Run(const CommandContext& context, const ScanOptions& options);
CommandResult Run(const CommandContext& context, const CheckOptions& options);
CommandResult Run(const CommandContext& context, const ProjectApplyOptions& options);

}  // namespace cli
