/*
 * Scans the given nodes and prints what came of it. A master that does not start becomes the
 * scan's own error, so that with --json the failure appears in the document.
 */
#include "cli/base/MasterSession.h"
#include "cli/commands/Commands.h"
#include "cli/commands/MissingExports.h"
#include "cli/plan/Scan.h"
#include "cli/report/ScanReport.h"

namespace cli {

namespace {

constexpr unsigned kNameJobs = 8;

}  // namespace

CommandResult Run(const CommandContext& context, const ScanOptions& options) {
    if (auto missing = MissingExportsError(context.library, "scan", kScanExports)) return missing;
    MasterSession master(context.library, context.common.bus, true);
    ScanOutcome scan;
    if (master.Running())
        scan = ScanNodes(context.library, context.console, context.common.bus.slot, options.nodes, true, kNameJobs);
    else
        scan.error = master.Failure();
    // A bus that cannot be used: the message on standard error, or in the JSON document instead.
    if (scan.error && !context.common.json) return scan.error;
    context.console.Out(context.common.json ? ScanJson(scan) : ScanText(scan));
    // The document has the message already, so the returned error carries just the kind and
    // status.
    if (scan.error) return Error{scan.error->kind, "", scan.error->status, 0, ""};
    // Tested after printing, so an interrupted scan still shows its results.
    if (scan.interrupted) return Error::Plain(ErrorKind::Interrupted, "", "");
    return std::nullopt;
}

}  // namespace cli
