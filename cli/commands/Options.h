// A command line once read: the options common to every command, and the command's own.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "cli/base/BusSettings.h"
#include "cli/plan/ApplyOptions.h"

namespace cli {

struct CommonOptions {
    BusSettings bus;
    bool json = false;
    bool quiet = false;
};

struct ShowOptions {
    uint8_t node = 0;
    std::string eds;  // names the mapped objects; empty for none
};

struct DumpOptions {
    uint8_t node = 0;
    std::string output;  // -o; empty for standard output
    std::string eds;     // --eds: every object the EDS lists; empty for the PDO records alone
};

// read's and write's arguments as given; the command checks them before the master starts.
struct ObjectOptions {
    uint8_t node = 0;
    std::string address;  // INDEX[:SUB]
    std::string value;    // write's VALUE
    std::string type;     // --type
    std::string eds;      // --eds: gives the type and the name
};
struct ReadOptions : ObjectOptions {};
struct WriteOptions : ObjectOptions {};

struct ScanOptions {
    std::vector<uint8_t> nodes;  // 1 to 127 unless given
};

// A machine from its project file: the network read, and how many of its nodes are worked at once.
struct CheckOptions {
    std::string project;
    int net = 1;
    unsigned jobs = 8;
};

// apply with a project file: each present node given its own DCF; `apply.file` and `apply.nodes`
// are not used.
struct ProjectApplyOptions {
    std::string project;
    int net = 1;
    ApplyOptions apply;
};

using CommandOptions = std::variant<ShowOptions, DumpOptions, ApplyOptions, ReadOptions, WriteOptions, ScanOptions,
                                    CheckOptions, ProjectApplyOptions>;

}  // namespace cli
