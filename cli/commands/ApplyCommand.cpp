#include <variant>

#include "cli/commands/Cli.h"
#include "cli/commands/Commands.h"
#include "cli/commands/MissingExports.h"
#include "cli/dcf/DeviceFile.h"
#include "cli/plan/ApplyRun.h"
#include "cli/report/ApplyReport.h"

namespace cli {

int RunApply(const Invocation& inv, ICliLibrary& library, IConsole& console) {
    auto read = dcf::ReadDeviceFile(inv.file);
    if (auto* error = std::get_if<dcf::FileError>(&read)) {
        console.Err("orvandel-cli: " + error->text + "\n");
        return exit_status::kUsage;
    }
    const dcf::DeviceFile& file = std::get<dcf::DeviceFile>(read);
    if (file.pdos.empty()) {
        console.Err("orvandel-cli: " + inv.file + ": nothing to apply: the file gives no PDO record a value\n");
        return exit_status::kUsage;
    }
    // Every node's values are taken and checked before anything is sent.
    std::vector<NodePdos> nodes;
    for (uint8_t node : inv.nodes) {
        auto resolved = dcf::Resolve(file, node);
        if (auto* error = std::get_if<dcf::FileError>(&resolved)) {
            console.Err("orvandel-cli: " + error->text + "\n");
            return exit_status::kUsage;
        }
        nodes.emplace_back(node, std::move(std::get<std::vector<dcf::ResolvedPdo>>(resolved)));
    }
    if (!HasExports(library, console, "apply")) return exit_status::kUsage;

    ApplyRun run(library, console, inv.apply, file);
    const ApplyOutcome outcome = run.Run(nodes);
    console.Out(inv.json ? ApplyJson(outcome) : ApplyText(outcome));
    if (outcome.interrupted) return exit_status::kInterrupted;
    return outcome.Ok() ? exit_status::kOk : exit_status::kFailed;
}

}  // namespace cli
