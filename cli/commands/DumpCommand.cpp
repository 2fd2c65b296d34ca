#include <filesystem>

#include "cli/commands/Commands.h"
#include "cli/commands/MissingExports.h"
#include "cli/commands/WithMaster.h"
#include "cli/files/Utf8Path.h"
#include "cli/files/RegularFile.h"
#include "cli/plan/DumpReading.h"
#include "cli/report/DumpReport.h"

namespace cli {

namespace {

// A file that could never be written is bad input: found before anything is sent.
std::optional<Error> CheckOutput(const std::string& output) {
    const std::filesystem::path path = PathFromUtf8(output);
    std::error_code error;
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    if (std::filesystem::is_directory(path, error) || !std::filesystem::is_directory(folder, error))
        return Error::Plain(ErrorKind::BadInput, "", "-o " + output + ": not a file in an existing folder");
    // A FIFO or a device would hold the program up, or take the DCF, after the node was read.
    if (const auto status = std::filesystem::status(path, error);
        std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return Error::Plain(ErrorKind::BadInput, "", "-o " + output + ": exists and is not a regular file");
    return std::nullopt;
}

// The whole text or nothing: a file is written only once every record has been read.
std::optional<Error> WriteOutput(const std::string& output, const std::string& text) {
    const files::FileWritten written = files::WriteRegularFile(output, text);
    if (written.fault == files::Fault::NotRegular)
        return Error::Plain(ErrorKind::Output, "", "-o " + output + ": not a regular file; nothing was written");
    if (written.fault != files::Fault::None)
        return Error::Plain(ErrorKind::Output, "",
                            output + ": cannot be written" + (written.reason.empty() ? "" : " (" + written.reason + ")"));
    return std::nullopt;
}

}  // namespace

CommandResult Run(const CommandContext& context, const DumpOptions& options) {
    std::string fileName;
    if (!options.output.empty()) {
        if (auto bad = CheckOutput(options.output)) return bad;
        fileName = options.output.substr(options.output.find_last_of("/\\") + 1);  // npos + 1 is 0: the whole name
    }
    if (auto missing = MissingExportsError(context.library, "dump")) return missing;
    if (auto missing = MissingExportsError(context.library, "dump", kValueExports)) return missing;
    const BusSettings& bus = context.common.bus;
    const DumpReading reading = WithMaster<DumpReading>(context.library, bus, true, options.node, [&] {
        return ReadForDump(context.library, context.console, bus, options.node);
    });
    if (reading.error) {
        if (reading.error->kind != ErrorKind::Interrupted && context.common.json) context.console.Out(DumpJson(reading));
        return reading.error;
    }
    const std::string text = context.common.json
                                 ? DumpJson(reading)
                                 : DumpDcf(reading, {bus.kbps, "orvandel-cli " + context.version, fileName});
    if (options.output.empty()) {
        context.console.Out(text);
        return std::nullopt;
    }
    return WriteOutput(options.output, text);
}

}  // namespace cli
