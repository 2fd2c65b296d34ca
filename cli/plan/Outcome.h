// What an apply run did to each node, as the reports tell it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/base/Error.h"
#include "cli/base/ObjectAddress.h"
#include "cli/base/PdoAddress.h"
#include "cli/base/TypedValue.h"
#include "cli/plan/NodePlan.h"

namespace cli {

enum class NodeResult : uint8_t { Unchanged, Changed, WouldChange, Failed, NotWorked };

// Whether the device holds a change: it does (read back, or written where it cannot be read
// back: see `Change::writeOnly`), it does not (not written, or read back otherwise), or nobody
// knows (the write went out and its answer did not come).
enum class Done : uint8_t { Yes, No, Unknown };

// One sub-index that differs from the file, or that is written whatever it holds.
struct Change {
    ObjectAddress address;
    std::string name;
    // What the device held, none for a write-only sub-index, which cannot be read. Bytes that are
    // no value of the type are held as an OCTET_STRING.
    std::optional<TypedValue> from;
    TypedValue to;
    Done done = Done::No;
    bool writeOnly = false;
};

// One PDO's changes, written together by the library's procedure.
struct PdoChanges {
    PdoAddress pdo;
    std::vector<Change> changes;
};

struct NodeOutcome {
    uint8_t node = 0;
    NodeResult result = NodeResult::NotWorked;
    std::vector<Change> objects;  // outside the PDO records, in the order written
    std::vector<PdoChanges> pdos;  // after them
    SkippedCounts skipped;
    std::optional<Error> error;  // why the node failed or was not worked

    // The node failed with some changes perhaps made and others not.
    bool Partial() const;
    // Every change, objects first.
    std::vector<const Change*> Changes() const;
};

struct ApplyOutcome {
    bool dryRun = false;
    bool interrupted = false;
    std::optional<Error> masterError;  // why no node could be worked
    std::vector<NodeOutcome> nodes;

    // Every node holds the file (with a dry run: every node was read and compared).
    bool Ok() const {
        if (masterError || interrupted) return false;
        for (const NodeOutcome& n : nodes)
            if (n.result == NodeResult::Failed || n.result == NodeResult::NotWorked) return false;
        return true;
    }
};

const char* ResultName(NodeResult result);

}  // namespace cli
