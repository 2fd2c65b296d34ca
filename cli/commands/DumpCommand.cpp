#include <filesystem>
#include <fstream>

#include "cli/commands/Commands.h"
#include "cli/commands/MissingExports.h"
#include "cli/commands/WithMaster.h"
#include "cli/dcf/Utf8Path.h"
#include "cli/plan/DumpReading.h"
#include "cli/report/DumpReport.h"

namespace cli {

namespace {

// The whole text or nothing: a file is written only once every record has been read.
bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream file(PathFromUtf8(path), std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    return static_cast<bool>(file);
}

}  // namespace

CommandResult Run(const CommandContext& context, const DumpOptions& options) {
    std::string fileName;
    if (!options.output.empty()) {
        // A file that could never be written is bad input: found before anything is sent.
        const std::filesystem::path path = PathFromUtf8(options.output);
        std::error_code error;
        const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
        if (std::filesystem::is_directory(path, error) || !std::filesystem::is_directory(folder, error))
            return Error::Plain(ErrorKind::BadInput, "", "-o " + options.output + ": not a file in an existing folder");
        fileName = options.output.substr(options.output.find_last_of("/\\") + 1);  // npos + 1 is 0: the whole name
    }
    if (auto missing = MissingExportsError(context.library, "dump")) return missing;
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
    } else if (!WriteFile(options.output, text)) {
        return Error::Plain(ErrorKind::Output, "", options.output + ": cannot be written");
    }
    return std::nullopt;
}

}  // namespace cli
