// Many nodes at once: orvandel-cli applying a one-PDO change (TxPDO 1's event timer) to 1 and to
// 20 nodes with --jobs 1 and --jobs 8, and scanning IDs 1 to 127, with every device answering
// 2 ms after each request. Over the tests' socketcand server with twenty I/O modules behind it,
// and on the simulated bus paced to real time with its three devices. The program's start is
// included; each time is the median of five runs; figures only.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "support/GatewayServer.h"
#include "support/TestSystem.h"
#include "support/TwinDevices.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 5;
constexpr int kDelayMs = 2;
constexpr int kSdoTimeoutMs = 200;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

class Bench {
public:
    Bench() : folder_(NewTempFolder("cli_jobs_bench")) {
        for (int timer : {500, 600}) {
            const std::string path = (folder_ / ("timer" + std::to_string(timer) + ".dcf")).string();
            std::ofstream(path) << "[1800sub5]\nParameterValue=" << timer << "\n";
            files_.push_back(path);
        }
    }
    ~Bench() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // The program's median time in ms; `args` with {file} for the change's file, which alternates
    // so that every run changes the nodes.
    double Time(const std::string& bus, const std::vector<std::string>& args, int expected) {
        std::vector<double> times;
        for (int run = 0; run < kRuns; ++run) {
            ProgramCall call;
            call.program = CLI_PROGRAM;
            call.args = {"--quiet", "--timeout", std::to_string(kSdoTimeoutMs)};
            for (const std::string& arg : args) call.args.push_back(arg == "{file}" ? files_[run % 2] : arg);
            for (const char* name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "HOME", "APPDATA", "LOCALAPPDATA", "PROGRAMDATA"})
                call.environment[name] = folder_.string();
            call.environment["HALBRIK_SLOT0"] = bus;
            call.environment["HALBRIK_LOG"] = std::nullopt;
            call.environment["ORVANDEL_SIM_ANSWER_DELAY_MS"] = std::to_string(kDelayMs);
            call.deadline = std::chrono::seconds(120);
            const auto start = Clock::now();
            const ProgramRun result = RunProgram(call);
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            if (result.exitStatus != expected)
                std::fprintf(stderr, "run failed (%d): %s%s\n", result.exitStatus, result.out.c_str(), result.err.c_str());
        }
        return Median(times);
    }

private:
    std::filesystem::path folder_;
    std::vector<std::string> files_;
};

void Rows(Bench& bench, const char* busName, const std::string& bus, const std::string& many, const char* manyText) {
    const double one = bench.Time(bus, {"apply", "{file}", "1", "--jobs", "1"}, 0);
    std::printf("%-22s %-28s %10.1f\n", busName, "apply 1 node, --jobs 1", one);
    std::printf("%-22s %-28s %10.1f\n", busName, "apply 1 node, --jobs 8", bench.Time(bus, {"apply", "{file}", "1", "--jobs", "8"}, 0));
    for (const char* jobs : {"1", "8"}) {
        const double time = bench.Time(bus, {"apply", "{file}", many, "--jobs", jobs}, 0);
        const std::string what = std::string("apply ") + manyText + ", --jobs " + jobs;
        std::printf("%-22s %-28s %10.1f   %.1f x one node\n", busName, what.c_str(), time, time / one);
    }
    const double scan = bench.Time(bus, {"scan"}, 0);
    std::printf("%-22s %-28s %10.1f   %.2f SDO time-outs\n", busName, "scan 1-127", scan, scan / kSdoTimeoutMs);
}

}  // namespace

int main() {
    const std::filesystem::path home = NewTempFolder("cli_jobs_bench_home");
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "HOME", "APPDATA", "LOCALAPPDATA", "PROGRAMDATA"})
        SetVariable(name, home.string());
    std::printf("orvandel-cli with every device answering %d ms after each request, SDO time-out %d ms;\n", kDelayMs,
                kSdoTimeoutMs);
    std::printf("a one-PDO change (0x1800 sub-index 5) and a scan; ms per run, the program's start included.\n\n");
    std::printf("%-22s %-28s %10s\n", "bus", "what", "ms");
    Bench bench;
    {
        GatewayServer twenty(IoModuleTwins(20));
        twenty.SetAnswerDelay(std::chrono::milliseconds(kDelayMs));
        Rows(bench, "socketcand, 20 nodes", twenty.Setting(), "1-20", "20 nodes");
    }
    Rows(bench, "simulated, 3 nodes", "sim", "1-3", "3 nodes");
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return 0;
}
