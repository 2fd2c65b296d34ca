// The progress line of a run that works several nodes at once: how many are done of how many,
// and the step each node under way is at. The jobs call it from their threads; the console is
// written by one of them at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "cli/base/IConsole.h"

namespace cli {

class RunProgress {
public:
    RunProgress(IConsole& console, size_t total) : console_(console), total_(total) {}

    // "3 of 20 nodes done; under way: 4 (read), 5 (write)".
    void Step(uint8_t node, const std::string& step);
    void Done(uint8_t node);
    // Clears the line; a step after it shows it again.
    void Clear();

private:
    void Show();  // with the lock held

    IConsole& console_;
    size_t total_;
    std::mutex mutex_;
    size_t done_ = 0;
    std::map<uint8_t, std::string> underWay_;  // by node ID
};

}  // namespace cli
