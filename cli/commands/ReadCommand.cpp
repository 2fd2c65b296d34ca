#include <variant>

#include "cli/base/MasterSession.h"
#include "cli/commands/Cli.h"
#include "cli/commands/Commands.h"
#include "cli/commands/MissingExports.h"
#include "cli/commands/ObjectArguments.h"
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

    MasterSession master(library, inv.slot, inv.baudCode);
    if (!master.Running()) {
        console.Err("orvandel-cli: " + master.Failure() + "\n");
        return exit_status::kFailed;
    }
    if (const uint16_t status = library.SetSdoTimeout(inv.slot, inv.sdoTimeoutMs); status != status::kOk) {
        console.Err("orvandel-cli: the SDO time-out was not set: " + Describe(status) + "\n");
        return exit_status::kFailed;
    }
    const ObjectReading reading = ReadObjectValue(library, inv.slot, target);
    if (!reading.Ok()) {
        console.Err("orvandel-cli: " + reading.error + "\n");
        return exit_status::kFailed;
    }
    console.Out(inv.json ? ObjectJson(target, reading.bytes, reading.value, !inv.file.empty())
                         : ReadText(target, reading));
    return exit_status::kOk;
}

}  // namespace cli
