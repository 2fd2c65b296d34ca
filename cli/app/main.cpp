// orvandel-cli: commissions the PDOs of CANopen nodes through the master module's library.
#include <cstdio>

#include "cli/app/StdConsole.h"
#include "cli/app/Terminal.h"
#include "cli/binding/HalbrikCliLibrary.h"
#include "cli/commands/Cli.h"

int main(int argc, char** argv) {
    cli::CatchInterruptions();
    const std::vector<std::string> args = cli::Arguments(argc, argv);
    cli::HalbrikCliLibrary library;
    cli::StdConsole console(cli::StandardErrorIsTerminal());
    const int status = cli::RunCli(args, library, console, ORVANDEL_VERSION);
    // A report that did not reach its reader is no success (a full disk, a closed pipe).
    if ((std::fflush(stdout) != 0 || std::ferror(stdout) != 0) && status == cli::exit_status::kOk) {
        console.Err("orvandel-cli: standard output could not be written\n");
        return cli::exit_status::kFailed;
    }
    return status;
}
