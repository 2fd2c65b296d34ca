// What the program asks of the system it runs on: whether standard error is a terminal, and
// notice of Ctrl-C or SIGTERM. One file for each system.
#pragma once

#include <string>
#include <vector>

namespace cli {

bool StandardErrorIsTerminal();
// From now on an interruption sets the flag that Interrupted() reads, and the program goes on.
void CatchInterruptions();
bool Interrupted();
// The arguments after the program's name, in UTF-8; standard output in binary, so that the
// program writes the same bytes on every system.
std::vector<std::string> Arguments(int argc, char** argv);

}  // namespace cli
