#include <variant>

#include "cli/base/MasterSession.h"
#include "cli/commands/Cli.h"
#include "cli/commands/Commands.h"
#include "cli/commands/WithMaster.h"
#include "cli/dcf/DeviceFile.h"
#include "cli/plan/ShowReading.h"
#include "cli/report/ShowReport.h"

namespace cli {

int RunShow(const Invocation& inv, ICliLibrary& library, IConsole& console) {
    ObjectNames names;
    const bool withNames = !inv.file.empty();
    if (withNames) {
        auto read = dcf::ReadDeviceFile(inv.file);
        if (auto* error = std::get_if<dcf::FileError>(&read)) {
            console.Err("orvandel-cli: " + error->text + "\n");
            return exit_status::kUsage;
        }
        names = std::get<dcf::DeviceFile>(read).names;
    }
    const uint8_t node = inv.nodes.front();
    const ShowReading reading = WithMaster<ShowReading>(library, inv, node, [&](MasterSession& master) {
        console.Progress("node " + std::to_string(node) + ": reading");
        ShowReading read = ReadForShow(library, master, inv.slot, node, inv.sdoTimeoutMs);
        console.Progress("");
        return read;
    });
    if (inv.json) {
        console.Out(ShowJson(reading, names, withNames));
    } else {
        console.Out(ShowText(reading, names, withNames));
        if (reading.status) console.Err("orvandel-cli: " + reading.error + "\n");
    }
    if (console.Interrupted()) return exit_status::kInterrupted;
    return reading.status ? exit_status::kFailed : exit_status::kOk;
}

}  // namespace cli
