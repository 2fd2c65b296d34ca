// An apply run: the master started once, the nodes worked up to `jobs` at once (NodeApply.h),
// then NMT start to every node that holds its file. A node that fails does not stop the run, but a
// lost bus or an interruption does: the nodes not yet begun are not worked, and those under way
// stop before their next step. The outcome lists the nodes in the order given, whatever order they
// finish in.
#pragma once

#include <vector>

#include "cli/base/BusSettings.h"
#include "cli/base/ICliLibrary.h"
#include "cli/base/IConsole.h"
#include "cli/plan/ApplyOptions.h"
#include "cli/plan/NodeApply.h"
#include "cli/plan/NodePlan.h"
#include "cli/plan/Outcome.h"

namespace cli {

// One node of a run: its plan and the identity its file gives.
struct NodeWork {
    const NodePlan& plan;
    const FileIdentity& identity;
};

// The run on a master already running.
ApplyOutcome WorkNodes(ICliLibrary& library, IConsole& console, const BusSettings& bus, const ApplyOptions& options,
                       const std::vector<NodeWork>& nodes);
// The run with the master started for it and shut down after it.
ApplyOutcome ApplyNodes(ICliLibrary& library, IConsole& console, const BusSettings& bus, const ApplyOptions& options,
                        const std::vector<NodeWork>& nodes);
// Every node given the same file.
ApplyOutcome ApplyFile(ICliLibrary& library, IConsole& console, const BusSettings& bus, const ApplyOptions& options,
                       const FileIdentity& identity, const std::vector<NodePlan>& plans);

// A node that was not worked, with why.
NodeOutcome NotWorked(const NodePlan& plan, Error error);

}  // namespace cli
