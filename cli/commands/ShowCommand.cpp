/*
 * Reads one node for show and prints the result as text or JSON, with object names when an EDS is
 * given. The EDS is read before the master starts, so a bad file ends the command early.
 */
#include <variant>

#include "cli/commands/Commands.h"
#include "cli/commands/WithMaster.h"
#include "cli/dcf/DeviceFile.h"
#include "cli/plan/ShowReading.h"
#include "cli/report/ShowReport.h"

namespace cli {

CommandResult Run(const CommandContext& context, const ShowOptions& options) {
    ObjectNames names;
    const bool withNames = !options.eds.empty();
    if (withNames) {
        auto read = dcf::ReadDeviceFile(options.eds);
        if (auto* error = std::get_if<dcf::FileError>(&read)) return Error::Plain(ErrorKind::BadInput, "", error->text);
        names = std::get<dcf::DeviceFile>(read).names;
    }
    const uint8_t node = options.node;
    // `false` leaves the SDO time-out unset, so show does not need that export.
    const ShowReading reading = WithMaster<ShowReading>(context.library, context.common.bus, false, node, [&] {
        context.console.Progress("node " + std::to_string(node) + ": reading");
        ShowReading read = ReadForShow(context.library, context.common.bus, node);
        context.console.Progress("");
        return read;
    });
    context.console.Out(context.common.json ? ShowJson(reading, names, withNames) : ShowText(reading, names, withNames));
    // The report is out by now; an interruption takes precedence over the reading's own error.
    if (context.console.Interrupted()) return Error::Plain(ErrorKind::Interrupted, "", "");
    return reading.error;
}

}  // namespace cli
