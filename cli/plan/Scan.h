// A scan of the bus: which of the nodes asked answer, with the device type (0x1000), the identity
// (0x1018 sub-indices 1 to 4) and the device name (0x1008) of each, where the device has them.
// The small objects of every node are read at once (ReadObjects), so that the nodes that do not
// answer cost one SDO time-out in all; then the names of the nodes that answered, several at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/base/Error.h"
#include "cli/base/ICliLibrary.h"
#include "cli/base/IConsole.h"

namespace cli {

struct ScannedNode {
    uint8_t node = 0;
    std::optional<uint32_t> deviceType;
    std::optional<uint32_t> vendor;
    std::optional<uint32_t> product;
    std::optional<uint32_t> revision;
    std::optional<uint32_t> serial;
    // The name's bytes as the device gave them (at most kMostNameBytes), trailing NULs left out.
    std::optional<std::string> name;
};

struct ScanOutcome {
    std::vector<ScannedNode> nodes;  // those that answer, by ascending ID
    size_t asked = 0;
    std::optional<Error> error;  // the bus could not be used: the master, or a bus lost
    bool interrupted = false;
};

inline constexpr uint32_t kMostNameBytes = 255;

// Scans `nodes` on a master already running; with `names`, reads the answering nodes' 0x1008, up
// to `jobs` at once.
ScanOutcome ScanNodes(ICliLibrary& library, IConsole& console, uint8_t slot, const std::vector<uint8_t>& nodes,
                      bool names, unsigned jobs);

// A name's bytes for a terminal or a report: printable ASCII as it is, a backslash as "\\", every
// other byte as "\xNN".
std::string ShownName(const std::string& bytes);

}  // namespace cli
