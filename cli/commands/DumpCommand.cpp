/*
 * Reads one node and gives its values as a DCF or, with --json, as JSON. Run checks the output
 * path and then takes one of two ways: the objects an EDS lists, through DumpObjects, or the PDO
 * records alone. Both check the library's exports, read inside WithMaster, and build the whole
 * text in memory before it goes to the console or to WriteOutput. A reading with an error yields
 * no DCF and leaves the output file untouched.
 */
#include <filesystem>
#include <variant>

#include "cli/base/Hex.h"
#include "cli/base/StandardObjects.h"

#include "cli/commands/Commands.h"
#include "cli/commands/MissingExports.h"
#include "cli/commands/WithMaster.h"
#include "cli/files/Utf8Path.h"
#include "cli/files/RegularFile.h"
#include "cli/plan/ObjectDumpReading.h"
#include "cli/plan/DumpReading.h"
#include "cli/report/DumpReport.h"
#include "cli/report/ObjectDumpReport.h"

namespace cli {

namespace {

// A file that could never be written is bad input: found before anything is sent.
std::optional<Error> CheckOutput(const std::string& output) {
    // A bare name such as node5.dcf has an empty parent path, so the current folder is tested in
    // its place; out/node5.dcf tests out.
    const std::filesystem::path path = PathFromUtf8(output);
    std::error_code error;
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    // With an error code these tests return false instead of throwing, so a folder that cannot be
    // examined is refused like a missing one.
    if (std::filesystem::is_directory(path, error) || !std::filesystem::is_directory(folder, error))
        return Error::Plain(ErrorKind::BadInput, "", "-o " + output + ": not a file in an existing folder");
    // A FIFO or a device would hold the program up, or take the DCF, after the node was read.
    if (const auto status = std::filesystem::status(path, error);
        std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return Error::Plain(ErrorKind::BadInput, "", "-o " + output + ": exists and is not a regular file");
    // A new name or an existing regular file gets here. The answer holds for this moment alone, so
    // WriteOutput still has to handle a path that changed during the reading.
    return std::nullopt;
}

// The whole text or nothing: a file is written only once every record has been read.
std::optional<Error> WriteOutput(const std::string& output, const std::string& text) {
    // The node has been read by now, so both failures below are of kind Output, unlike the
    // BadInput that CheckOutput gives for the same path.
    const files::FileWritten written = files::WriteRegularFile(output, text);
    if (written.fault == files::Fault::NotRegular)
        return Error::Plain(ErrorKind::Output, "", "-o " + output + ": not a regular file; nothing was written");
    // The reason is optional: without one the message ends at "cannot be written", with no empty
    // brackets.
    if (written.fault != files::Fault::None)
        return Error::Plain(ErrorKind::Output, "",
                            output + ": cannot be written" + (written.reason.empty() ? "" : " (" + written.reason + ")"));
    return std::nullopt;
}

// What the device did not give, on standard error: an object it lacks in one line.
void ReportUnread(IConsole& console, const std::vector<Unread>& unread) {
    // Merges neighbours with the same index and the same reason. Entries 1018:1 and 1018:2 with
    // one reason, then 1A00:0, make two lines: 1018 with "(2 sub-indices)", and 1A00 with its
    // sub-index. Equal entries that are not adjacent stay apart, so the list's order matters.
    for (size_t i = 0; i < unread.size();) {
        size_t end = i + 1;
        while (end < unread.size() && unread[end].address.index == unread[i].address.index &&
               unread[end].why == unread[i].why)
            ++end;
        const Unread& first = unread[i];
        std::string what = Hex(first.address.index);
        // A run of one still has a sub-index and perhaps a name to show; a longer run gives its
        // count instead.
        if (end - i == 1) {
            what += " sub-index " + std::to_string(first.address.sub);
            if (!first.name.empty()) what += " (" + first.name + ")";
        } else {
            what += " (" + std::to_string(end - i) + " sub-indices)";
        }
        console.Err("orvandel-cli: " + what + " not read, left without a ParameterValue: " + first.why + "\n");
        i = end;
    }
}

// The EDS's vendor and product against what the node's 0x1018 gave: another device's EDS dumps
// what the two happen to share, which the operator should know.
void WarnOfAnotherDevice(IConsole& console, const dcf::DeviceFile& eds, const ObjectDumpReading& reading) {
    // `wanted` refers to a member of `eds`, so a Check must not outlive the device file.
    struct Check {
        const std::optional<uint32_t>& wanted;
        uint8_t sub;
        const char* what;
    };
    for (const Check& check : {Check{eds.vendorNumber, 1, "vendor"}, Check{eds.productNumber, 2, "product"}}) {
        const auto held = reading.values.find(ObjectAddress{object::kIdentity, check.sub});
        // Nothing can be compared when the EDS gives no number, the node's value was not read, or
        // the value has no bits to offer. Such a check is skipped without a message.
        if (!check.wanted || held == reading.values.end() || !held->second.Bits()) continue;
        if (*held->second.Bits() == *check.wanted) continue;
        console.Err("orvandel-cli: warning: node " + std::to_string(reading.node) + "'s " + check.what + " number is " +
                    Hex(*held->second.Bits()) + ", the EDS's " + Hex(*check.wanted) +
                    ": the EDS may describe another device\n");
    }
}

// dump --eds: every object the EDS lists.
CommandResult DumpObjects(const CommandContext& context, const DumpOptions& options, const std::string& fileName) {
    // The EDS is read before the exports are checked and the master starts, so a bad file costs no
    // bus traffic.
    auto read = dcf::ReadDeviceFile(options.eds);
    if (auto* error = std::get_if<dcf::FileError>(&read)) return Error::Plain(ErrorKind::BadInput, "", error->text);
    const dcf::DeviceFile& eds = std::get<dcf::DeviceFile>(read);
    // This way needs the whole-value exports alone; the PDO way in Run asks for the record exports
    // as well.
    if (auto missing = MissingExportsError(context.library, "dump", kValueExports)) return missing;
    const BusSettings& bus = context.common.bus;
    const ObjectDumpReading reading = WithMaster<ObjectDumpReading>(context.library, bus, true, options.node, [&] {
        return ReadObjectsForDump(context.library, context.console, bus, options.node, eds);
    });
    // An interrupted reading prints nothing; another error with --json still prints the document,
    // and the error is returned either way.
    if (reading.error) {
        if (reading.error->kind != ErrorKind::Interrupted && context.common.json)
            context.console.Out(ObjectDumpJson(reading, eds));
        return reading.error;
    }
    ReportUnread(context.console, reading.unread);
    WarnOfAnotherDevice(context.console, eds, reading);
    // Unread values do not fail the command as long as one value was read. With none, an existing
    // output file is kept rather than replaced by an empty dump.
    if (reading.values.empty())
        return Error::Plain(ErrorKind::Device, "read",
                            "node " + std::to_string(options.node) + " gave none of the values " + options.eds +
                                " lists; nothing was written");
    if (!reading.unread.empty())
        context.console.Err("orvandel-cli: node " + std::to_string(options.node) + ": " +
                            std::to_string(reading.values.size()) + " values read, " +
                            std::to_string(reading.unread.size()) + " not\n");
    // `fileName` is empty when the dump goes to standard output.
    const std::string text = context.common.json
                                 ? ObjectDumpJson(reading, eds)
                                 : ObjectDumpDcf(reading, eds, {bus.kbps, "orvandel-cli " + context.version, fileName});
    if (options.output.empty()) {
        context.console.Out(text);
        return std::nullopt;
    }
    return WriteOutput(options.output, text);
}

}  // namespace

// The output path is checked first, so a dump that could not be stored ends before an EDS is
// opened or the master starts.
CommandResult Run(const CommandContext& context, const DumpOptions& options) {
    std::string fileName;
    if (!options.output.empty()) {
        if (auto bad = CheckOutput(options.output)) return bad;
        // out/node5.dcf has its last separator at 3, so the name starts at 4: node5.dcf.
        fileName = options.output.substr(options.output.find_last_of("/\\") + 1);  // npos + 1 is 0: the whole name
    }
    if (!options.eds.empty()) return DumpObjects(context, options, fileName);
    if (auto missing = MissingExportsError(context.library, "dump")) return missing;
    // The two export sets are checked in turn, so a library lacking names from both is told of the
    // record exports first.
    if (auto missing = MissingExportsError(context.library, "dump", kValueExports)) return missing;
    const BusSettings& bus = context.common.bus;
    // `true` has the session set the slot's SDO time-out, which is why HalbrikSetSdoTimeout is
    // among the exports checked above.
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
