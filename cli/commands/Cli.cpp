/*
 * Runs one command from its arguments to its exit status. The arguments become either a text to
 * print or a command with its options; std::visit then picks the Run overload for that command's
 * type, and the error it may return is printed and mapped to a number.
 */
#include "cli/commands/Cli.h"

#include <variant>

#include "cli/commands/CommandLine.h"
#include "cli/commands/Commands.h"

namespace cli {

namespace {

// --quiet: the same console without the progress line.
class QuietConsole final : public IConsole {
public:
    explicit QuietConsole(IConsole& console) : console_(console) {}
    void Out(const std::string& text) override { console_.Out(text); }
    void Err(const std::string& text) override { console_.Err(text); }
    void Progress(const std::string&) override {}
    bool Interrupted() override { return console_.Interrupted(); }

private:
    // Borrowed, so the wrapped console has to outlive this one.
    IConsole& console_;
};

}  // namespace

int ExitStatusOf(const std::optional<Error>& error) {
    if (!error) return exit_status::kOk;
    // Has no default, so a compiler can warn when a new ErrorKind is not handled; the return below
    // covers values outside the enumeration.
    switch (error->kind) {
        case ErrorKind::BadInput: return exit_status::kUsage;
        case ErrorKind::Interrupted: return exit_status::kInterrupted;
        case ErrorKind::Master:
        case ErrorKind::Library:
        case ErrorKind::Device:
        case ErrorKind::Output:
        case ErrorKind::Failed: return exit_status::kFailed;
    }
    return exit_status::kFailed;
}

int RunCli(const std::vector<std::string>& args, ICliLibrary& library, IConsole& console, const std::string& version) {
    const CommandLine line = ReadCommandLine(args, version);
    if (!line.run) {
        // Help and version text goes to standard output, a usage message to the error stream.
        if (line.exitStatus == 0) {
            console.Out(line.text);
        } else {
            console.Err(line.text);
        }
        return line.exitStatus;
    }
    QuietConsole quiet(console);
    IConsole& out = line.common.quiet ? static_cast<IConsole&>(quiet) : console;
    const CommandContext context{line.common, library, out, version};
    const CommandResult result = std::visit([&](const auto& options) { return Run(context, options); }, line.command);
    // A failure the report has already told (a node's, in apply's report) has no message of its own.
    if (result && !result->message.empty()) out.Err("orvandel-cli: " + result->message + "\n");
    return ExitStatusOf(result);
}

}  // namespace cli
