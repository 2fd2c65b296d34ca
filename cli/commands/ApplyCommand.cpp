/*
 * Applies one device file to the listed nodes. The file is read and turned into one plan per node,
 * then the library is checked for the exports needed, and only then does ApplyFile touch the bus.
 * Its outcome is printed as a report and turned into the command's result.
 */
#include <variant>

#include "cli/commands/Commands.h"
#include "cli/commands/MissingExports.h"
#include "cli/dcf/DeviceFile.h"
#include "cli/plan/ApplyRun.h"
#include "cli/plan/NodePlan.h"
#include "cli/report/ApplyReport.h"

namespace cli {

CommandResult Run(const CommandContext& context, const ApplyOptions& options) {
    auto read = dcf::ReadDeviceFile(options.file);
    if (auto* error = std::get_if<dcf::FileError>(&read)) return Error::Plain(ErrorKind::BadInput, "", error->text);
    const dcf::DeviceFile& file = std::get<dcf::DeviceFile>(read);
    // Every node's values are taken and checked before anything is sent.
    std::vector<NodePlan> plans;
    for (uint8_t node : options.nodes) {
        auto plan = PlanFor(file, node);
        if (auto* error = std::get_if<dcf::FileError>(&plan)) return Error::Plain(ErrorKind::BadInput, "", error->text);
        plans.push_back(std::move(std::get<NodePlan>(plan)));
    }
    // The test for an empty list has to come first, since front() needs an element.
    if (plans.empty() || plans.front().Empty())
        return Error::Plain(ErrorKind::BadInput, "",
                            options.file + ": nothing to apply: the file gives no PDO record a value and no other "
                                           "writable object a ParameterValue");
    if (auto missing = MissingExportsError(context.library, "apply")) return missing;
    if (auto missing = MissingExportsError(context.library, "apply", kValueExports)) return missing;

    const FileIdentity identity{file.vendorNumber, file.productNumber};
    const ApplyOutcome outcome =
        ApplyFile(context.library, context.console, context.common.bus, options, identity, plans);
    // The report comes out before the result is decided, so an interrupted or failed run still
    // shows what was done.
    context.console.Out(context.common.json ? ApplyJson(outcome) : ApplyText(outcome));
    if (outcome.interrupted) return Error::Plain(ErrorKind::Interrupted, "", "");
    if (outcome.Ok()) return std::nullopt;
    // The message stays empty because the report has told the failure; RunCli then prints nothing
    // more and just sets the exit status.
    return Error{outcome.masterError ? outcome.masterError->kind : ErrorKind::Failed, "", std::nullopt, 0, ""};
}

}  // namespace cli
