// The command line read into options, or the text to print instead.
#pragma once

#include <string>
#include <vector>

#include "cli/commands/Options.h"

namespace cli {

// Run `command` with `common`, or print `text` and exit with `exitStatus` (help and version on
// standard output with 0, usage errors on standard error with 2).
struct CommandLine {
    bool run = false;
    CommonOptions common;
    CommandOptions command;
    int exitStatus = 0;
    std::string text;
};

// `args` without the program's name.
CommandLine ReadCommandLine(const std::vector<std::string>& args, const std::string& version);

}  // namespace cli
