/*
 * Carries a set of node plans through one run and gathers an outcome for each. ApplyFile pairs
 * every plan with one identity, ApplyNodes brackets the run with a master session, and WorkNodes
 * spreads the nodes over the jobs and then starts them. The jobs share one RunState: each finished
 * outcome is fed to it, and it is asked before a node is begun whether the run has stopped.
 */
#include "cli/plan/ApplyRun.h"

#include "cli/base/MasterSession.h"
#include "cli/plan/Jobs.h"
#include "cli/plan/RunProgress.h"
#include "cli/plan/RunState.h"

namespace cli {

namespace {

// Runs in the caller's thread after every job has ended, one node at a time. Only Unchanged and
// Changed nodes are started; one whose start cannot be sent becomes Failed, even though its values
// were written or already matched.
void StartNodes(ICliLibrary& library, RunState& state, RunProgress& progress, uint8_t slot, ApplyOutcome& outcome) {
    for (NodeOutcome& node : outcome.nodes) {
        if (node.result != NodeResult::Unchanged && node.result != NodeResult::Changed) continue;
        if (state.Stopped()) return;
        progress.Step(node.node, "start");
        if (const uint16_t s = library.Nmt(slot, node.node, nmt::kStart); s != status::kOk) {
            node.result = NodeResult::Failed;
            node.error = Error::FromCall("start", s, 0, "NMT \"start\" could not be sent");
            state.Learn(node);
        }
    }
}

}  // namespace

NodeOutcome NotWorked(const NodePlan& plan, Error error) {
    NodeOutcome node;
    node.node = plan.node;
    node.skipped = plan.skipped;
    node.result = NodeResult::NotWorked;
    node.error = std::move(error);
    return node;
}

ApplyOutcome WorkNodes(ICliLibrary& library, IConsole& console, const BusSettings& bus, const ApplyOptions& options,
                       const std::vector<NodeWork>& nodes) {
    ApplyOutcome outcome;
    outcome.dryRun = options.dryRun;
    // Sized before the jobs begin, because they assign by index at the same time and growing the
    // vector would move its elements.
    outcome.nodes.resize(nodes.size());
    RunState state(console);
    RunProgress progress(console, nodes.size());
    // Each job writes only its own node's place in the outcome.
    RunJobs(nodes.size(), options.jobs, [&](size_t i) {
        const NodeWork& work = nodes[i];
        if (auto stopped = state.Stopped()) {
            outcome.nodes[i] = NotWorked(work.plan, *stopped);
            return;
        }
        const NodeJob job{library, state, progress, bus, options, work.identity};
        outcome.nodes[i] = ApplyToNode(job, work.plan);
        state.Learn(outcome.nodes[i]);
        progress.Done(work.plan.node);
    });
    if (options.start && !options.dryRun) StartNodes(library, state, progress, bus.slot, outcome);
    outcome.interrupted = state.CutShort();
    progress.Clear();
    return outcome;
}

ApplyOutcome ApplyNodes(ICliLibrary& library, IConsole& console, const BusSettings& bus, const ApplyOptions& options,
                        const std::vector<NodeWork>& nodes) {
    MasterSession master(library, bus, true);
    // master lives to the end of this function, so the session spans the whole of WorkNodes.
    if (master.Running()) return WorkNodes(library, console, bus, options, nodes);
    ApplyOutcome outcome;
    outcome.dryRun = options.dryRun;
    outcome.masterError = master.Failure();
    for (const NodeWork& work : nodes) {
        Error error = *master.Failure();
        error.message = "not worked: " + error.message;
        outcome.nodes.push_back(NotWorked(work.plan, error));
    }
    return outcome;
}

ApplyOutcome ApplyFile(ICliLibrary& library, IConsole& console, const BusSettings& bus, const ApplyOptions& options,
                       const FileIdentity& identity, const std::vector<NodePlan>& plans) {
    std::vector<NodeWork> nodes;
    // NodeWork keeps references, so plans and identity must outlive the run; both belong to the
    // caller here.
    for (const NodePlan& plan : plans) nodes.push_back({plan, identity});
    return ApplyNodes(library, console, bus, options, nodes);
}

}  // namespace cli
