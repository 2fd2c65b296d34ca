// A command line once read: the options common to every command, and the command's own.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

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

using CommandOptions = std::variant<ShowOptions, DumpOptions, ApplyOptions, ReadOptions, WriteOptions>;

}  // namespace cli
