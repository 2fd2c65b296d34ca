// orvandel-cli: commissions the PDOs of CANopen nodes through the master module's library.
#include <cstdio>
#include <exception>

#include "cli/app/StdConsole.h"
#include "cli/app/Terminal.h"
#include "cli/binding/HalbrikCliLibrary.h"
#include "cli/commands/Cli.h"

int main(int argc, char** argv) {
    cli::CatchInterruptions();
    const std::vector<std::string> args = cli::Arguments(argc, argv);
    cli::HalbrikCliLibrary library;
    cli::StdConsole console(cli::StandardErrorIsTerminal());
    int status = cli::exit_status::kFailed;
    try {
        status = cli::RunCli(args, library, console, ORVANDEL_VERSION);
    } catch (const std::exception& e) {
        // Caught here so that the master's session ends through its destructor, as on every path.
        console.Err(std::string("orvandel-cli: ") + e.what() + "\n");
        return cli::exit_status::kFailed;
    }
    // A report that did not reach its reader is no success (a full disk, a closed pipe).
    if ((std::fflush(stdout) != 0 || std::ferror(stdout) != 0) && status == cli::exit_status::kOk) {
        console.Err("orvandel-cli: standard output could not be written\n");
        return cli::exit_status::kFailed;
    }
    return status;
}
