#include "cli/commands/Cli.h"

#include "cli/commands/Commands.h"
#include "cli/commands/Invocation.h"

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
    IConsole& console_;
};

}  // namespace

int RunCli(const std::vector<std::string>& args, ICliLibrary& library, IConsole& console, const std::string& version) {
    const CommandLine line = ReadCommandLine(args, version);
    if (!line.run) {
        if (line.exitStatus == 0) {
            console.Out(line.text);
        } else {
            console.Err(line.text);
        }
        return line.exitStatus;
    }
    const Invocation& inv = line.invocation;
    QuietConsole quiet(console);
    IConsole& out = inv.quiet ? static_cast<IConsole&>(quiet) : console;
    switch (inv.command) {
        case Command::Show: return RunShow(inv, library, out);
        case Command::Dump: return RunDump(inv, library, out, version);
        case Command::Apply: return RunApply(inv, library, out);
        case Command::Read: return RunRead(inv, library, out);
        case Command::Write: return RunWrite(inv, library, out);
        case Command::None: break;
    }
    return exit_status::kUsage;
}

}  // namespace cli
