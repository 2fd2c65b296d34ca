// What a one-PDO change costs when applied to every node: TxPDO 1's event timer (a file giving
// only 0x1800 sub-index 5). Once through the library in this process on the simulated bus, in the
// calls orvandel-cli makes; then orvandel-cli itself, on the simulated bus and over the tests'
// socketcand server with 1 and with 20 I/O modules behind it. Beside each, the fewest transfers:
// one read, one write, one read back; Add Node and the identity check are counted apart. Each time
// is the median of five runs; figures only.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Halbrik.h"
#include "HalbrikRecords.h"
#include "RunProgram.h"
#include "Simulation.h"
#include "sim/Devices.h"
#include "support/GatewayServer.h"
#include "support/TestSystem.h"
#include "support/TwinDevices.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 5;
constexpr uint8_t kBaudCode = 3;  // 125 kbit/s, the program's default
constexpr uint16_t kBaudFactor = 1;
constexpr uint16_t kSubEventTimer = 5;

struct Figures {
    double msPerNode = 0;
    double framesPerNode = 0;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A run that changes the timer each time: 500 and 600 ms in turn.
uint16_t TimerOf(int run) { return run % 2 == 0 ? 500 : 600; }

// Transfers Add Node makes on a device: its type, then each communication record's COB-ID up to
// the first that is missing, RxPDOs then TxPDOs.
unsigned AddNodeTransfers(const halbrik::DeviceProfile& device) {
    return 1 + static_cast<unsigned>(device.rxPdos.size() + 1) + static_cast<unsigned>(device.txPdos.size() + 1);
}

// The program's calls for the change, through the C interface: add the node, read sub-index 5,
// write the record, read it back.
uint16_t ApplyInProcess(uint8_t node, uint16_t timer) {
    uint32_t abortCode = 0;
    if (const uint16_t s = AddNode(0, node, 1, kBaudFactor, 200, 1); s != HALBRIK_OK) return s;
    HalbrikPdoRecord record{};
    if (const uint16_t s =
            HalbrikReadPdoRecord(0, node, 1, 1, HALBRIK_HAS_SUB(kSubEventTimer), 0, &record, &abortCode, 1);
        s != HALBRIK_OK)
        return s;
    HalbrikPdoRecord wanted{};
    wanted.has = HALBRIK_HAS_SUB(kSubEventTimer);
    wanted.communication[kSubEventTimer] = timer;
    if (const uint16_t s = HalbrikWritePdoRecord(0, node, 1, 1, &wanted, &abortCode, 1); s != HALBRIK_OK) return s;
    return HalbrikReadPdoRecord(0, node, 1, 1, HALBRIK_HAS_SUB(kSubEventTimer), 0, &record, &abortCode, 1);
}

Figures InProcess(const std::vector<uint8_t>& nodes) {
    constexpr int kRounds = 200;
    std::vector<double> times;
    uint64_t frames = 0;
    for (int run = 0; run < kRuns; ++run) {
        halbrik::ResetSimulation();
        const uint64_t before = halbrik::Frames();
        const auto start = Clock::now();
        for (int round = 0; round < kRounds; ++round) {
            InitMaster(0, 0, kBaudCode, 1);
            for (uint8_t node : nodes) {
                if (ApplyInProcess(node, TimerOf(round)) != HALBRIK_OK) std::fprintf(stderr, "node %u failed\n", node);
            }
            ShutdownMaster(0);
        }
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kRounds);
        frames = halbrik::Frames() - before;
    }
    halbrik::ResetSimulation();
    const double count = static_cast<double>(nodes.size());
    return {Median(times) / count, static_cast<double>(frames) / kRounds / count};
}

class ProgramBench {
public:
    ProgramBench() : folder_(NewTempFolder("cli_apply_bench")) {
        for (int run = 0; run < 2; ++run) {
            const std::string path = (folder_ / ("timer" + std::to_string(TimerOf(run)) + ".dcf")).string();
            std::ofstream(path) << "[1800sub5]\nParameterValue=" << TimerOf(run) << "\n";
            files_.push_back(path);
        }
    }
    ~ProgramBench() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // The program on `bus`; frames come from `count`, called before and after each run.
    Figures Run(const std::string& bus, const std::string& nodes, size_t nodeCount,
                const std::function<uint64_t()>& count, bool logFrames = false) {
        std::vector<double> times;
        uint64_t frames = 0;
        for (int run = 0; run < kRuns; ++run) {
            ProgramCall call;
            call.program = CLI_PROGRAM;
            call.args = {"--quiet", "apply", files_[static_cast<size_t>(run % 2)], nodes};
            for (const char* name : {"XDG_CONFIG_HOME", "HOME", "APPDATA", "PROGRAMDATA"})
                call.environment[name] = folder_.string();
            call.environment["HALBRIK_SLOT0"] = bus;
            const std::string log = (folder_ / "traffic.log").string();
            std::filesystem::remove(log);
            call.environment["HALBRIK_LOG"] = logFrames ? std::optional<std::string>(log) : std::nullopt;
            call.deadline = std::chrono::seconds(120);
            const uint64_t before = count ? count() : 0;
            const auto start = Clock::now();
            const ProgramRun result = RunProgram(call);
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            if (result.exitStatus != 0)
                std::fprintf(stderr, "run failed (%d): %s%s\n", result.exitStatus, result.out.c_str(),
                             result.err.c_str());
            frames = logFrames ? LogLines(log) : count() - before;
        }
        const double n = static_cast<double>(nodeCount);
        return {Median(times) / n, static_cast<double>(frames) / n};
    }

private:
    // The traffic log has a line a frame, both ways.
    static uint64_t LogLines(const std::string& path) {
        std::ifstream in(path);
        uint64_t lines = 0;
        for (std::string line; std::getline(in, line);) lines += line.empty() ? 0 : 1;
        return lines;
    }

    std::filesystem::path folder_;
    std::vector<std::string> files_;
};

// The fewest frames beside: the change's 3 transfers, then with Add Node's own (a node's mean),
// and what was sent beyond those (the record write reads again what it is to compare).
void Row(const char* what, const char* nodes, const Figures& f, double addNodeTransfers) {
    const double fewest = 2 * (3 + addNodeTransfers);
    std::printf("%-32s %6s %10.3f %12.1f %14d %12.1f %8.1f\n", what, nodes, f.msPerNode, f.framesPerNode, 2 * 3, fewest,
                f.framesPerNode - fewest);
}

}  // namespace

int main() {
    const std::filesystem::path home = NewTempFolder("cli_apply_bench_home");
    for (const char* name : {"XDG_CONFIG_HOME", "HOME", "APPDATA", "PROGRAMDATA"}) SetVariable(name, home.string());
    SetVariable("HALBRIK_SLOT0", "sim");
    UnsetVariable("HALBRIK_LOG");

    const std::vector<halbrik::DeviceProfile> standard = halbrik::StandardDevices();
    unsigned standardAddNode = 0;
    for (const auto& device : standard) standardAddNode += AddNodeTransfers(device);
    const unsigned ioAddNode = AddNodeTransfers(standard.front());

    std::printf("One PDO change (0x1800 sub-index 5) applied to every node; ms and frames per node.\n");
    std::printf("fewest: the change alone is 3 expedited transfers (read, write, read back) = 6 frames;\n");
    std::printf("  Add Node reads the device type and each record's COB-ID up to the first missing one:\n");
    std::printf("  %u transfers (%u frames) on an I/O module, %.1f a node on the simulated bus's three;\n", ioAddNode,
                2 * ioAddNode, static_cast<double>(standardAddNode) / 3);
    std::printf("  the identity check adds 2 transfers (4 frames) when the file names vendor and product\n");
    std::printf("  (this file names neither).\n\n");
    std::printf("%-32s %6s %10s %12s %14s %12s %8s\n", "how/bus", "nodes", "ms/node", "frames/node", "fewest:change",
                "+Add Node", "beyond");

    const std::vector<uint8_t> simNodes = {1, 2, 3};
    const double simAddNodeEach = static_cast<double>(standardAddNode) / 3;
    Row("library in-process/simulated", "1", InProcess({1}), ioAddNode);
    Row("library in-process/simulated", "1-3", InProcess(simNodes), simAddNodeEach);

    ProgramBench program;
    Row("orvandel-cli/simulated", "1", program.Run("sim", "1", 1, {}, true), ioAddNode);
    Row("orvandel-cli/simulated", "1-3", program.Run("sim", "1-3", 3, {}, true), simAddNodeEach);
    {
        GatewayServer one(IoModuleTwins(1));
        Row("orvandel-cli/socketcand", "1", program.Run(one.Setting(), "1", 1, [&one] { return one.BusFrames(); }),
            ioAddNode);
    }
    {
        GatewayServer twenty(IoModuleTwins(20));
        Row("orvandel-cli/socketcand", "1-20",
            program.Run(twenty.Setting(), "1-20", 20, [&twenty] { return twenty.BusFrames(); }), ioAddNode);
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return 0;
}
