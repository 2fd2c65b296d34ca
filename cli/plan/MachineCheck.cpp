/*
 * Scans the bus, sorts the project's nodes into missing, wrong or comparable, and runs a dry-run
 * comparison on the last group only. One master session serves both the scan and the comparison,
 * which is why WorkNodes is called rather than ApplyNodes. Results known from the scan and results
 * of the comparison meet in one list in the project's order.
 */
#include "cli/plan/MachineCheck.h"

#include <algorithm>

#include "cli/base/Hex.h"
#include "cli/base/MasterSession.h"
#include "cli/plan/Scan.h"

namespace cli {

namespace {

constexpr uint8_t kMostNodeId = 127;

// Why the node is not the device its DCF names, or none.
std::optional<Error> OtherDevice(const ScannedNode& node, const FileIdentity& identity) {
    struct Check {
        const std::optional<uint32_t>& wanted;
        const std::optional<uint32_t>& held;
        const char* what;
    };
    for (const Check& check : {Check{identity.vendor, node.vendor, "vendor"}, Check{identity.product, node.product, "product"}}) {
        // A number the DCF leaves out is not checked. One it gives but the scan could not read
        // counts as different, since an empty held never equals a value.
        if (!check.wanted || check.held == check.wanted) continue;
        const std::string held = check.held ? "is " + Hex(*check.held) : std::string("could not be read");
        return Error::Plain(ErrorKind::Device, "identity",
                            std::string("another device: the node's ") + check.what + " number " + held +
                                ", the DCF's " + Hex(*check.wanted));
    }
    return std::nullopt;
}

}  // namespace

bool MachineCheck::Ok() const {
    if (!nodes.Ok() || !missing.empty() || !unexpected.empty() || !wrongDevice.empty()) return false;
    // Every outcome must be Unchanged: WouldChange means that the device differs from its DCF, and
    // NotWorked that it was not compared.
    return std::all_of(nodes.nodes.begin(), nodes.nodes.end(),
                       [](const NodeOutcome& n) { return n.result == NodeResult::Unchanged; });
}

MachineCheck CheckMachine(ICliLibrary& library, IConsole& console, const BusSettings& bus, unsigned jobs,
                          const std::vector<NodeWork>& present) {
    MachineCheck check;
    check.nodes.dryRun = true;
    MasterSession master(library, bus, true);
    // Fills in every node as NotWorked with the same cause, so the list still has one entry per
    // project node when the master or the scan fails.
    const auto notWorked = [&](const Error& why) {
        for (const NodeWork& work : present) {
            Error error = why;
            error.message = "not worked: " + error.message;
            check.nodes.nodes.push_back(NotWorked(work.plan, error));
        }
        return check;
    };
    if (!master.Running()) {
        check.nodes.masterError = master.Failure();
        return notWorked(*master.Failure());
    }
    std::vector<uint8_t> everyId;
    for (uint8_t id = 1; id <= kMostNodeId; ++id) everyId.push_back(id);
    const ScanOutcome scan = ScanNodes(library, console, bus.slot, everyId, false, jobs);
    if (scan.error) {
        check.nodes.masterError = scan.error;
        return notWorked(*scan.error);
    }

    // The nodes to read and compare; the others' outcomes are known from the scan.
    std::vector<NodeWork> toCompare;
    // places[k] is the position in present of toCompare[k]. With nodes 5, 6 and 7 and node 6
    // missing, toCompare holds 5 and 7 and places holds 0 and 2, so the second compared outcome
    // goes to position 2.
    std::vector<size_t> places;
    check.nodes.nodes.resize(present.size());
    for (size_t i = 0; i < present.size(); ++i) {
        const NodePlan& plan = present[i].plan;
        const auto found = std::find_if(scan.nodes.begin(), scan.nodes.end(),
                                        [&](const ScannedNode& n) { return n.node == plan.node; });
        NodeOutcome& outcome = check.nodes.nodes[i];
        outcome.node = plan.node;
        outcome.skipped = plan.skipped;
        if (found == scan.nodes.end()) {
            check.missing.push_back(plan.node);
            outcome.result = NodeResult::Failed;
            outcome.error = Error{ErrorKind::Library, "scan", status::kNoAnswer, 0, "missing: the node does not answer"};
        } else if (auto other = OtherDevice(*found, present[i].identity)) {
            check.wrongDevice.push_back(plan.node);
            outcome.result = NodeResult::Failed;
            outcome.error = std::move(other);
        } else {
            toCompare.push_back(present[i]);
            places.push_back(i);
        }
    }
    for (const ScannedNode& node : scan.nodes)
        if (std::none_of(present.begin(), present.end(), [&](const NodeWork& w) { return w.plan.node == node.node; }))
            check.unexpected.push_back(node.node);

    ApplyOptions dryRun;
    dryRun.dryRun = true;
    dryRun.ignoreIdentity = true;  // the scan has compared it
    dryRun.jobs = jobs;
    // The copying below relies on WorkNodes giving outcomes in the order of its input, whichever
    // job ends first.
    ApplyOutcome compared = WorkNodes(library, console, bus, dryRun, toCompare);
    for (size_t k = 0; k < places.size(); ++k) check.nodes.nodes[places[k]] = std::move(compared.nodes[k]);
    check.nodes.interrupted = compared.interrupted;
    return check;
}

}  // namespace cli
