#include "CliProgramFixture.h"

#include <fstream>
#include <sstream>

#include "support/TestSystem.h"

CliProgramTest::CliProgramTest() : folder(NewTempFolder("cli_program")) {}

CliProgramTest::~CliProgramTest() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

ProgramRun CliProgramTest::Run(const std::string& bus, const std::vector<std::string>& args,
                               Interruption* interruption) {
    ProgramCall call;
    call.program = CLI_PROGRAM;
    call.args = args;
    const std::string home = folder.string();
    // Linux's and Windows's configuration and state folders alike, and no traffic log.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "HOME", "APPDATA", "LOCALAPPDATA", "PROGRAMDATA"})
        call.environment[name] = home;
    call.environment["HALBRIK_LOG"] = std::nullopt;
    call.environment["HALBRIK_SLOT0"] = bus;
    call.interruption = interruption;
    // Wine's first start of a program in a fresh prefix takes a while.
    call.deadline = std::chrono::seconds(60);
    ProgramRun run = RunProgram(call);
    EXPECT_TRUE(run.started) << run.err;
    EXPECT_FALSE(run.timedOut) << "killed at the deadline: " << Shown(run);
    return run;
}

std::string CliProgramTest::WriteFile(const std::string& name, const std::string& text) const {
    const std::filesystem::path path = folder / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

std::string CliProgramTest::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string CliProgramTest::Example() {
    const std::string text = ReadFile(ORVANDEL_EXAMPLES "/io-module.dcf");
    EXPECT_FALSE(text.empty()) << "no " ORVANDEL_EXAMPLES "/io-module.dcf";
    return text;
}

std::string CliProgramTest::ExamplePath() const { return WriteFile("io-module.dcf", Example()); }

nlohmann::json Json(const ProgramRun& run) {
    nlohmann::json document = nlohmann::json::parse(run.out, nullptr, false);
    if (document.is_discarded()) {
        ADD_FAILURE() << "not JSON: " << Shown(run);
        return nullptr;
    }
    return document;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no \"" << from << "\" to replace";
        return text;
    }
    return text.replace(at, from.size(), to);
}

std::string Shown(const ProgramRun& run) {
    return "exit " + std::to_string(run.exitStatus) + "\n--- stdout\n" + run.out + "--- stderr\n" + run.err;
}

std::vector<std::pair<int, int>> ChangedSubs(const nlohmann::json& node) {
    std::vector<std::pair<int, int>> subs;
    for (const auto& change : node["changes"]) subs.emplace_back(change["index"], change["sub"]);
    return subs;
}

std::string ValueIn(const std::string& dcf, const std::string& section) {
    // The section's own line: at the start of the text or of a line, so that no value or other
    // line that ends in the same words is taken for it.
    const std::string header = "[" + section + "]\n";
    const size_t at = dcf.compare(0, header.size(), header) == 0 ? 0 : dcf.find("\n" + header);
    if (at == std::string::npos) return "(none)";
    const size_t end = dcf.find("\n[", at + 1);
    const size_t value = dcf.find("\nParameterValue=", at);
    if (value == std::string::npos || value > end) return "(none)";
    const size_t start = value + 16;
    return dcf.substr(start, dcf.find_first_of("\r\n", start) - start);
}
