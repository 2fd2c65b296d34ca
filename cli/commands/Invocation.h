// A command line once read: the options common to every command and the command's own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/plan/ApplySettings.h"

namespace cli {

enum class Command : uint8_t { None, Show, Dump, Apply, Read, Write };

// read's and write's arguments as given; the command checks them before the master starts.
struct ObjectArguments {
    std::string address;  // INDEX[:SUB]
    std::string value;    // write's VALUE
    std::string type;     // --type
};

struct Invocation {
    Command command = Command::None;
    uint8_t slot = 0;
    unsigned kbps = 125;
    uint8_t baudCode = 3;
    uint16_t sdoTimeoutMs = 200;
    bool json = false;
    bool quiet = false;
    std::vector<uint8_t> nodes;  // one for show and dump
    std::string file;            // apply's FILE; show's, read's and write's --eds
    std::string output;          // dump's -o
    ApplySettings apply;
    ObjectArguments object;
};

// What reading the command line came to: run the invocation, or print `text` and exit with
// `exitStatus` (help and version on standard output with 0, usage errors on standard error with 2).
struct CommandLine {
    bool run = false;
    Invocation invocation;
    int exitStatus = 0;
    std::string text;
};

CommandLine ReadCommandLine(const std::vector<std::string>& args, const std::string& version);

}  // namespace cli
