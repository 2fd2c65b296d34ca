// Where the program's words go, and whether the operator asked it to stop. The rendering decides
// whether progress is shown (a terminal, no --quiet) and how an interruption is noticed.
#pragma once

#include <string>

namespace cli {

class IConsole {
public:
    virtual ~IConsole() = default;

    virtual void Out(const std::string& text) = 0;
    virtual void Err(const std::string& text) = 0;
    // One progress line, written in place of the last; an empty text clears it.
    virtual void Progress(const std::string& text) = 0;
    // True once Ctrl-C or SIGTERM came: the call under way finishes and nothing more is sent.
    virtual bool Interrupted() = 0;
};

}  // namespace cli
