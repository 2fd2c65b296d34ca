// What `apply` is asked to do: the file, the nodes, and how to work them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cli {

struct ApplyOptions {
    std::string file;
    std::vector<uint8_t> nodes;  // in the order given
    bool dryRun = false;
    bool preOperational = false;
    bool start = false;
    bool store = false;
    bool ignoreIdentity = false;
    unsigned jobs = 8;  // nodes worked at the same time, 1 to 127
};

}  // namespace cli
