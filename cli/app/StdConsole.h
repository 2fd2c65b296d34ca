// The console of a program run from a shell: the report on standard output, errors and the
// progress line on standard error.
#pragma once

#include <cstddef>

#include "cli/base/IConsole.h"

namespace cli {

class StdConsole final : public IConsole {
public:
    explicit StdConsole(bool progress) : progress_(progress) {}

    void Out(const std::string& text) override;
    void Err(const std::string& text) override;
    void Progress(const std::string& text) override;
    bool Interrupted() override;

private:
    void ClearProgress();

    bool progress_;
    size_t shown_ = 0;  // length of the progress line on screen
};

}  // namespace cli
