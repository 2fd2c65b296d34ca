#include <filesystem>

#include "cli/base/MasterSession.h"
#include "cli/commands/Cli.h"
#include "cli/commands/Commands.h"
#include "cli/commands/MissingExports.h"
#include "cli/commands/WithMaster.h"
#include "cli/dcf/Utf8Path.h"
#include "cli/files/RegularFile.h"
#include "cli/plan/DumpReading.h"
#include "cli/report/DumpReport.h"

namespace cli {

int RunDump(const Invocation& inv, ICliLibrary& library, IConsole& console, const std::string& version) {
    std::string fileName;
    if (!inv.output.empty()) {
        // A file that could never be written is bad input: found before anything is sent.
        const std::filesystem::path path = PathFromUtf8(inv.output);
        std::error_code error;
        const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
        if (std::filesystem::is_directory(path, error) || !std::filesystem::is_directory(folder, error)) {
            console.Err("orvandel-cli: -o " + inv.output + ": not a file in an existing folder\n");
            return exit_status::kUsage;
        }
        // A FIFO or a device would hold the program up, or take the DCF, after the node was read.
        if (const auto status = std::filesystem::status(path, error);
            std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
            console.Err("orvandel-cli: -o " + inv.output + ": exists and is not a regular file\n");
            return exit_status::kUsage;
        }
        fileName = inv.output.substr(inv.output.find_last_of("/\\") + 1);  // npos + 1 is 0: the whole name
    }
    if (!HasExports(library, console, "dump")) return exit_status::kUsage;
    const uint8_t node = inv.nodes.front();
    const DumpReading reading = WithMaster<DumpReading>(library, inv, node, [&](MasterSession& master) {
        return ReadForDump(library, console, master, inv.slot, node, inv.sdoTimeoutMs);
    });
    if (reading.interrupted) {
        console.Err("orvandel-cli: interrupted; nothing was written\n");
        return exit_status::kInterrupted;
    }
    if (reading.status) {
        if (inv.json) console.Out(DumpJson(reading));
        console.Err("orvandel-cli: " + reading.error + "\n");
        return exit_status::kFailed;
    }
    const std::string text = inv.json ? DumpJson(reading) : DumpDcf(reading, {inv.kbps, "orvandel-cli " + version, fileName});
    if (inv.output.empty()) {
        console.Out(text);
    } else {
        // The whole text or nothing: a file is written only once every record has been read.
        const files::FileWritten written = files::WriteRegularFile(inv.output, text);
        if (written.fault == files::Fault::NotRegular) {
            console.Err("orvandel-cli: -o " + inv.output + ": not a regular file; nothing was written\n");
            return exit_status::kFailed;
        }
        if (written.fault != files::Fault::None) {
            console.Err("orvandel-cli: " + inv.output + ": cannot be written" +
                        (written.reason.empty() ? "" : " (" + written.reason + ")") + "\n");
            return exit_status::kFailed;
        }
    }
    return exit_status::kOk;
}

}  // namespace cli
