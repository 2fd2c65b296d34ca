#include "cli/plan/ApplyRun.h"

#include "cli/base/MasterSession.h"

namespace cli {

namespace {

// What one node's outcome tells of the run: whether the nodes after it can be worked.
struct RunState {
    bool busLost = false;
    bool interrupted = false;

    void Learn(const NodeOutcome& node) {
        if (!node.error) return;
        busLost = busLost || node.error->status == status::kBusUnavailable;
        interrupted = interrupted || node.error->kind == ErrorKind::Interrupted;
    }
    std::optional<Error> Stopped(IConsole& console) {
        if (busLost) return Error::Plain(ErrorKind::Library, "", "not worked: the bus was lost");
        if (interrupted || console.Interrupted()) {
            interrupted = true;
            return Error::Plain(ErrorKind::Interrupted, "", "not worked: interrupted");
        }
        return std::nullopt;
    }
};

NodeOutcome NotWorked(const NodePlan& plan, Error error) {
    NodeOutcome node;
    node.node = plan.node;
    node.skipped = plan.skipped;
    node.result = NodeResult::NotWorked;
    node.error = std::move(error);
    return node;
}

void StartNodes(ICliLibrary& library, IConsole& console, uint8_t slot, RunState& state, ApplyOutcome& outcome) {
    for (NodeOutcome& node : outcome.nodes) {
        if (node.result != NodeResult::Unchanged && node.result != NodeResult::Changed) continue;
        if (state.Stopped(console)) return;
        console.Progress("node " + std::to_string(node.node) + ": start");
        if (const uint16_t s = library.Nmt(slot, node.node, nmt::kStart); s != status::kOk) {
            node.result = NodeResult::Failed;
            node.error = Error::FromCall("start", s, 0, "NMT \"start\" could not be sent");
            state.Learn(node);
        }
    }
}

}  // namespace

ApplyOutcome ApplyFile(ICliLibrary& library, IConsole& console, const BusSettings& bus, const ApplyOptions& options,
                       const FileIdentity& identity, const std::vector<NodePlan>& plans) {
    ApplyOutcome outcome;
    outcome.dryRun = options.dryRun;
    MasterSession master(library, bus, true);
    if (!master.Running()) {
        outcome.masterError = master.Failure();
        for (const NodePlan& plan : plans) {
            Error error = *master.Failure();
            error.message = "not worked: " + error.message;
            outcome.nodes.push_back(NotWorked(plan, error));
        }
        return outcome;
    }
    RunState state;
    for (size_t i = 0; i < plans.size(); ++i) {
        if (auto stopped = state.Stopped(console)) {
            outcome.nodes.push_back(NotWorked(plans[i], *stopped));
            continue;
        }
        const NodeJob job{library, console, bus, options, identity, i + 1, plans.size()};
        outcome.nodes.push_back(ApplyToNode(job, plans[i]));
        state.Learn(outcome.nodes.back());
    }
    if (options.start && !options.dryRun) StartNodes(library, console, bus.slot, state, outcome);
    outcome.interrupted = state.interrupted;
    console.Progress("");
    return outcome;
}

}  // namespace cli
