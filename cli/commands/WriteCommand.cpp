/*
 * Writes one value to a sub-index and prints the outcome. The target comes first because its type
 * decides how VALUE is parsed; then the size and the exports are checked, and after that the
 * master starts. The session lasts until Run returns.
 */
#include <variant>

#include "cli/base/MasterSession.h"
#include "cli/commands/Commands.h"
#include "cli/commands/MissingExports.h"
#include "cli/commands/ObjectArguments.h"
#include "cli/plan/ObjectAccess.h"
#include "cli/report/ObjectReport.h"

namespace cli {

CommandResult Run(const CommandContext& context, const WriteOptions& options) {
    // `true` refuses a target without a type, which ValueOf depends on.
    auto checked = TargetOf(options, true);
    if (const std::string* message = std::get_if<std::string>(&checked))
        return Error::Plain(ErrorKind::BadInput, "", *message);
    const ObjectTarget& target = std::get<ObjectTarget>(checked);
    auto value = ValueOf(options, target);
    if (const std::string* message = std::get_if<std::string>(&value))
        return Error::Plain(ErrorKind::BadInput, "", *message);
    const TypedValue& given = std::get<TypedValue>(value);
    // A value of exactly kMaxValueSize passes. The size is known only once the value has been
    // parsed.
    if (given.Size() > kMaxValueSize)
        return Error::Plain(ErrorKind::BadInput, "",
                            "VALUE takes " + ByteCount(given.Size()) + ", more than " + ByteCount(kMaxValueSize));
    if (auto missing = MissingExportsError(context.library, "write", kValueExports)) return missing;

    const BusSettings& bus = context.common.bus;
    MasterSession master(context.library, bus, true);
    if (!master.Running()) return master.Failure();
    const ObjectWriting writing = WriteObjectValue(context.library, bus.slot, target, given);
    if (!writing.Ok()) return writing.error;
    // The report shows the held value if the writing has one, else the value given.
    const TypedValue& held = writing.held ? *writing.held : given;
    context.console.Out(context.common.json ? ObjectJson(target, held.Bytes(), held, !options.eds.empty())
                                            : WrittenText(target, held, writing));
    return std::nullopt;
}

}  // namespace cli
