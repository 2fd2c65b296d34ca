// A console for the commissioning program's tests: what it printed, and an interruption a test
// sets, from a library call under way if it likes.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "cli/base/IConsole.h"

namespace cli::testing {

// A flag that a library call on any job's thread may set, copied with the console.
class Flag {
public:
    Flag() = default;
    Flag(const Flag& other) : value_(other.value_.load()) {}
    Flag& operator=(const Flag& other) {
        value_ = other.value_.load();
        return *this;
    }
    Flag& operator=(bool value) {
        value_ = value;
        return *this;
    }
    operator bool() const { return value_; }

private:
    std::atomic<bool> value_{false};
};

class FakeConsole final : public IConsole {
public:
    std::string out;
    std::string err;
    std::vector<std::string> progress;
    Flag interrupted;

    void Out(const std::string& text) override { out += text; }
    void Err(const std::string& text) override { err += text; }
    void Progress(const std::string& text) override { progress.push_back(text); }
    bool Interrupted() override { return interrupted; }
};

}  // namespace cli::testing
