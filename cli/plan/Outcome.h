// What an apply run did to each node, as the reports tell it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace cli {

inline constexpr const char* kSkippedMultiplexedMapping = "multiplexed-mapping";

enum class NodeResult : uint8_t { Unchanged, Changed, WouldChange, Failed, NotWorked };

// One sub-index that differs from the file. `from` is empty where the device has no such
// sub-index; `done` is empty where it is unknown whether the device took the change.
struct Change {
    uint16_t index = 0;
    uint8_t sub = 0;
    std::optional<uint32_t> from;
    uint32_t to = 0;
    std::optional<bool> done = false;
};

struct NodeOutcome {
    uint8_t node = 0;
    NodeResult result = NodeResult::NotWorked;
    std::vector<Change> changes;
    bool partial = false;
    // What the file gives that was left alone, counted by kind ("multiplexed-mapping").
    std::map<std::string, unsigned> skipped;
    // On failure: the step, the library's status (none when the failure was not the library's)
    // and a sentence.
    std::string step;
    std::optional<uint16_t> status;
    std::string error;
};

struct ApplyOutcome {
    bool dryRun = false;
    bool interrupted = false;
    std::string masterError;  // why no node could be worked
    std::vector<NodeOutcome> nodes;

    // Every node holds the file (with a dry run: every node was read and compared).
    bool Ok() const {
        if (!masterError.empty() || interrupted) return false;
        for (const NodeOutcome& n : nodes)
            if (n.result == NodeResult::Failed || n.result == NodeResult::NotWorked) return false;
        return true;
    }
};

const char* ResultName(NodeResult result);

}  // namespace cli
