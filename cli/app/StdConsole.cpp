#include "cli/app/StdConsole.h"

#include <cstdio>

#include "cli/app/Terminal.h"

namespace cli {

void StdConsole::Out(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void StdConsole::Err(const std::string& text) {
    ClearProgress();
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

// Overwritten in place with spaces rather than an escape sequence, which not every console reads.
void StdConsole::Progress(const std::string& text) {
    if (!progress_) return;
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on "literal" + string at -O2.
    std::string line = "\r";
    if (text.size() < shown_) {
        line.append(shown_, ' ');
        line += '\r';
    }
    line += text;
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    shown_ = text.size();
}

void StdConsole::ClearProgress() {
    if (shown_ != 0) Progress("");
}

bool StdConsole::Interrupted() { return cli::Interrupted(); }

}  // namespace cli
