// The commissioning program's logic on the in-memory library and console, with device files
// written to a folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "FakeCliLibrary.h"
#include "FakeConsole.h"

namespace cli::testing {

// Nodes 5, 6 and 7: RxPDO 1 valid on 0x200 + node, RxPDO 2 not valid; TxPDO 1 valid on 0x180 +
// node, TxPDO 2 not valid on 0x280 + node; all vendor 0x4F2, product 0x401, PRE-OPERATIONAL.
FakeNode StandardNode(uint8_t node);

// A DCF that makes TxPDO 1 event-driven every 100 ms (type 254) and maps one object into
// TxPDO 2, which it makes valid; vendor 0x4F2, product 0x401.
extern const char* const kTxDcf;

class CliFixture : public ::testing::Test {
protected:
    CliFixture();
    ~CliFixture() override;

    std::string WriteFile(const std::string& name, const std::string& text);
    int Run(const std::vector<std::string>& args);
    // Run with --json first; standard output as JSON (discarded when it is none), the status in exitStatus.
    nlohmann::json RunJson(std::vector<std::string> args);
    // The calls after the identity checks that change something or talk NMT.
    std::vector<std::string> Sends() const;
    bool Called(const std::string& prefix) const;

    FakeCliLibrary library;
    FakeConsole console;
    std::filesystem::path folder;
    int exitStatus = -1;
};

}  // namespace cli::testing
