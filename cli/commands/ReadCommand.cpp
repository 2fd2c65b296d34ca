/*
 * Reads one sub-index and prints its value as text or JSON. Arguments and exports are checked
 * first, so bad input fails before the master starts; the session then lasts until Run returns, on
 * success or error.
 */
#include <variant>

#include "cli/base/MasterSession.h"
#include "cli/commands/Commands.h"
#include "cli/commands/MissingExports.h"
#include "cli/commands/ObjectArguments.h"
#include "cli/plan/ObjectAccess.h"
#include "cli/report/ObjectReport.h"

namespace cli {

CommandResult Run(const CommandContext& context, const ReadOptions& options) {
    // `false` lets a value without a known type be read.
    auto checked = TargetOf(options, false);
    if (const std::string* message = std::get_if<std::string>(&checked))
        return Error::Plain(ErrorKind::BadInput, "", *message);
    const ObjectTarget& target = std::get<ObjectTarget>(checked);
    if (auto missing = MissingExportsError(context.library, "read", kValueExports)) return missing;

    const BusSettings& bus = context.common.bus;
    MasterSession master(context.library, bus, true);
    if (!master.Running()) return master.Failure();
    const ObjectReading reading = ReadObjectValue(context.library, bus.slot, target);
    if (!reading.Ok()) return reading.error;
    // The last argument tells the JSON whether an EDS was given.
    context.console.Out(context.common.json ? ObjectJson(target, reading.bytes, reading.value, !options.eds.empty())
                                            : ReadText(target, reading));
    return std::nullopt;
}

}  // namespace cli
