#include <variant>

#include "cli/commands/Cli.h"
#include "cli/commands/Commands.h"
#include "cli/commands/MissingExports.h"
#include "cli/commands/ObjectArguments.h"
#include "cli/commands/WithTransfers.h"
#include "cli/plan/ObjectAccess.h"
#include "cli/report/ObjectReport.h"

namespace cli {

int RunWrite(const Invocation& inv, ICliLibrary& library, IConsole& console) {
    auto checked = TargetOf(inv, true);
    if (const std::string* message = std::get_if<std::string>(&checked)) {
        console.Err("orvandel-cli: " + *message + "\n");
        return exit_status::kUsage;
    }
    const ObjectTarget& target = std::get<ObjectTarget>(checked);
    auto value = ValueOf(inv, target);
    if (const std::string* message = std::get_if<std::string>(&value)) {
        console.Err("orvandel-cli: " + *message + "\n");
        return exit_status::kUsage;
    }
    const TypedValue& given = std::get<TypedValue>(value);
    if (given.Size() > kMaxValueSize) {
        console.Err("orvandel-cli: VALUE takes " + ByteCount(given.Size()) + ", more than " +
                    ByteCount(kMaxValueSize) + "\n");
        return exit_status::kUsage;
    }
    if (!HasExports(library, console, "write", kValueExports)) return exit_status::kUsage;

    return WithTransfers(inv, library, console, [&] {
        const ObjectWriting writing = WriteObjectValue(library, inv.slot, target, given);
        if (!writing.Ok()) {
            console.Err("orvandel-cli: " + writing.error + "\n");
            return exit_status::kFailed;
        }
        const TypedValue& held = writing.held ? *writing.held : given;
        console.Out(inv.json ? ObjectJson(target, held.Bytes(), held, !inv.file.empty())
                             : WrittenText(target, held, writing.readBack));
        return exit_status::kOk;
    });
}

}  // namespace cli
