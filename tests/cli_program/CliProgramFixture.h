// orvandel-cli run as a child process with slot 0 on the bus given, in a folder of each test's
// own: the library's configuration folders point there, so no user's slots.conf is read, and the
// test's files are written there.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "RunProgram.h"

class CliProgramTest : public ::testing::Test {
protected:
    static constexpr const char* kSimulated = "sim";

    CliProgramTest();
    ~CliProgramTest() override;

    // The program with `args`, slot 0's bus given by `bus` (a HALBRIK_SLOT0 value).
    ProgramRun Run(const std::string& bus, const std::vector<std::string>& args, Interruption* interruption = nullptr);
    // Writes `text` to a file of that name in the test's folder; its path.
    std::string WriteFile(const std::string& name, const std::string& text) const;
    static std::string ReadFile(const std::string& path);
    // examples/io-module.dcf.
    static std::string Example();
    std::string ExamplePath() const;

    const std::filesystem::path folder;
};

// The run's standard output as JSON; a test failure and a null document when it is none.
nlohmann::json Json(const ProgramRun& run);
// `text` with its one occurrence of `from` replaced; a test failure when there is none.
std::string Replaced(std::string text, const std::string& from, const std::string& to);
// What the run gave, for a failed check's message.
std::string Shown(const ProgramRun& run);
// The index and sub-index of each change in a node's JSON report, in the report's order.
std::vector<std::pair<int, int>> ChangedSubs(const nlohmann::json& node);
// The ParameterValue of `section` in a DCF's text, or "(none)".
std::string ValueIn(const std::string& dcf, const std::string& section);
