#include <variant>

#include "cli/commands/Cli.h"
#include "cli/commands/Commands.h"
#include "cli/commands/MissingExports.h"
#include "cli/commands/ObjectArguments.h"
#include "cli/commands/WithTransfers.h"
#include "cli/plan/ObjectAccess.h"
#include "cli/report/ObjectReport.h"

namespace cli {

int RunRead(const Invocation& inv, ICliLibrary& library, IConsole& console) {
    auto checked = TargetOf(inv, false);
    if (const std::string* message = std::get_if<std::string>(&checked)) {
        console.Err("orvandel-cli: " + *message + "\n");
        return exit_status::kUsage;
    }
    const ObjectTarget& target = std::get<ObjectTarget>(checked);
    if (!HasExports(library, console, "read", kValueExports)) return exit_status::kUsage;

    return WithTransfers(inv, library, console, [&] {
        const ObjectReading reading = ReadObjectValue(library, inv.slot, target);
        if (!reading.Ok()) {
            console.Err("orvandel-cli: " + reading.error + "\n");
            return exit_status::kFailed;
        }
        console.Out(inv.json ? ObjectJson(target, reading.bytes, reading.value, !inv.file.empty())
                             : ReadText(target, reading));
        return exit_status::kOk;
    });
}

}  // namespace cli
