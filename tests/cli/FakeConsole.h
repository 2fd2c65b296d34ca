// A console for the commissioning program's tests: what it printed, and an interruption a test
// sets, from a library call under way if it likes.
#pragma once

#include <string>
#include <vector>

#include "cli/base/IConsole.h"

namespace cli::testing {

class FakeConsole final : public IConsole {
public:
    std::string out;
    std::string err;
    std::vector<std::string> progress;
    bool interrupted = false;

    void Out(const std::string& text) override { out += text; }
    void Err(const std::string& text) override { err += text; }
    void Progress(const std::string& text) override { progress.push_back(text); }
    bool Interrupted() override { return interrupted; }
};

}  // namespace cli::testing
