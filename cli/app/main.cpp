// orvandel-cli: commissions the PDOs of CANopen nodes through the master module's library.
#include "cli/app/StdConsole.h"
#include "cli/app/Terminal.h"
#include "cli/binding/HalbrikCliLibrary.h"
#include "cli/commands/Cli.h"

int main(int argc, char** argv) {
    cli::CatchInterruptions();
    const std::vector<std::string> args = cli::Arguments(argc, argv);
    cli::HalbrikCliLibrary library;
    cli::StdConsole console(cli::StandardErrorIsTerminal());
    return cli::RunCli(args, library, console, ORVANDEL_VERSION);
}
