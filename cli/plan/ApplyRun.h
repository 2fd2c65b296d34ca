// An apply run: the master started once, each node worked in turn (NodeApply.h), then NMT start
// to every node that holds the file. A node that fails does not stop the run, but a lost bus or
// an interruption does: the nodes after it are not worked.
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

ApplyOutcome ApplyFile(ICliLibrary& library, IConsole& console, const BusSettings& bus, const ApplyOptions& options,
                       const FileIdentity& identity, const std::vector<NodePlan>& plans);

}  // namespace cli
