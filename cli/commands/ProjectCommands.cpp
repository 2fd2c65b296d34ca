// check and apply of a whole machine from its project file. Everything is read and checked (the
// project, each present node's DCF and plan, the library's exports) before the master starts.
#include <variant>

#include "cli/commands/Commands.h"
#include "cli/commands/MissingExports.h"
#include "cli/plan/ApplyRun.h"
#include "cli/plan/MachineCheck.h"
#include "cli/plan/NodePlan.h"
#include "cli/project/Project.h"
#include "cli/report/MachineReport.h"

namespace cli {

namespace {

// What check needs beyond kRecordExports and kValueExports; apply does not ask for it.
inline constexpr std::array<std::string_view, 1> kBatchExports = {"HalbrikReadObjects"};

// The present nodes' plans and identities, in the project's order, and what the report names them.
struct Machine {
    // plans[i] and identities[i] belong to the same node, so the two vectors must grow together.
    std::vector<NodePlan> plans;
    std::vector<FileIdentity> identities;
    MachineLabels labels;

    // Pairs plan and identity by position, which keeps the project's order.
    std::vector<NodeWork> Works() const {
        std::vector<NodeWork> works;
        for (size_t i = 0; i < plans.size(); ++i) works.push_back({plans[i], identities[i]});
        return works;
    }
};

// Gives a whole machine or the first error, never part of one. The error is always BadInput, since
// nothing has been sent yet.
std::variant<Machine, Error> LoadMachine(IConsole& console, const std::string& path, int net) {
    auto read = project::ReadProject(path, net);
    if (auto* error = std::get_if<project::ProjectError>(&read)) return Error::Plain(ErrorKind::BadInput, "", error->Text());
    const project::Project& project = std::get<project::Project>(read);
    // Warnings go to standard error and do not stop the load.
    for (const std::string& warning : project.warnings) console.Err("orvandel-cli: warning: " + warning + "\n");
    Machine machine;
    machine.labels.project = path;
    machine.labels.net = project.net;
    machine.labels.netName = project.netName;
    for (const project::ProjectNode& node : project.nodes) {
        // A node that is not present or has no device is left out of plans, identities and labels
        // alike, so the machine may be empty even when the project lists nodes.
        if (!node.present || !node.device) continue;
        auto plan = PlanFor(*node.device, node.id);
        // The message leads with the project file and the line of the node's DCF entry, as in
        // path:12: Node5DCFName=..., and then gives the DCF's own fault.
        if (auto* error = std::get_if<dcf::FileError>(&plan))
            return Error::Plain(ErrorKind::BadInput, "",
                                path + ":" + std::to_string(node.dcfLine) + ": Node" + std::to_string(node.id) +
                                    "DCFName=" + node.dcf + ": " + error->text);
        machine.plans.push_back(std::move(std::get<NodePlan>(plan)));
        machine.identities.push_back({node.device->vendorNumber, node.device->productNumber});
        // Labels go by node number, not by position as the two vectors do.
        machine.labels.nodes[node.id] = {node.name, node.dcf};
    }
    return machine;
}

}  // namespace

// Loads the machine, checks three export sets, then runs the check and prints its report. A
// machine without present nodes is not refused here, while apply does refuse it.
CommandResult Run(const CommandContext& context, const CheckOptions& options) {
    auto loaded = LoadMachine(context.console, options.project, options.net);
    if (auto* error = std::get_if<Error>(&loaded)) return *error;
    // Refers into `loaded`, which therefore has to stay alive until the report is made.
    const Machine& machine = std::get<Machine>(loaded);
    if (auto missing = MissingExportsError(context.library, "check")) return missing;
    if (auto missing = MissingExportsError(context.library, "check", kValueExports)) return missing;
    if (auto missing = MissingExportsError(context.library, "check", kBatchExports)) return missing;

    const MachineCheck check =
        CheckMachine(context.library, context.console, context.common.bus, options.jobs, machine.Works());
    // The report is printed before the outcome is judged, so an interrupted or failed check still
    // shows its results.
    context.console.Out(context.common.json ? MachineCheckJson(check, machine.labels)
                                            : MachineCheckText(check, machine.labels));
    if (check.nodes.interrupted) return Error::Plain(ErrorKind::Interrupted, "", "");
    if (check.Ok()) return std::nullopt;
    // The text is empty because the report is already out; the kind alone remains to choose the
    // exit status. A master error passes on its own kind, anything else counts as Failed.
    return Error{check.nodes.masterError ? check.nodes.masterError->kind : ErrorKind::Failed, "", std::nullopt, 0, ""};
}

CommandResult Run(const CommandContext& context, const ProjectApplyOptions& options) {
    auto loaded = LoadMachine(context.console, options.project, options.net);
    if (auto* error = std::get_if<Error>(&loaded)) return *error;
    const Machine& machine = std::get<Machine>(loaded);
    // With no plans there is nothing to send, so this ends before the exports are checked. The net
    // named is the one the project reader returned.
    if (machine.plans.empty())
        return Error::Plain(ErrorKind::BadInput, "",
                            options.project + ": no node of net " + std::to_string(machine.labels.net) +
                                " is present; nothing to apply");
    if (auto missing = MissingExportsError(context.library, "apply")) return missing;
    if (auto missing = MissingExportsError(context.library, "apply", kValueExports)) return missing;

    // The works follow the project's order. `options.apply` goes along whole, though its file and
    // nodes play no part here.
    const ApplyOutcome outcome =
        ApplyNodes(context.library, context.console, context.common.bus, options.apply, machine.Works());
    context.console.Out(context.common.json ? MachineApplyJson(outcome, machine.labels)
                                            : MachineApplyText(outcome, machine.labels));
    // Interruption is tested before Ok, so a stopped run is reported as Interrupted whatever its
    // nodes came to.
    if (outcome.interrupted) return Error::Plain(ErrorKind::Interrupted, "", "");
    if (outcome.Ok()) return std::nullopt;
    return Error{outcome.masterError ? outcome.masterError->kind : ErrorKind::Failed, "", std::nullopt, 0, ""};
}

}  // namespace cli
