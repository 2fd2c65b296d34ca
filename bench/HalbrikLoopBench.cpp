// The operations of HalbrikBench timed by a plain loop, for where Google Benchmark is not to be
// had (the Windows build under Wine), and on Linux beside it for a like comparison. Each figure
// is the median of five runs of at least 0.2 s; `frames` is the frames on the bus per iteration.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchOperations.h"
#include "Halbrik.h"
#include "Simulation.h"
#include "support/SimulatedGateway.h"
#include "support/SocketcandTestServer.h"
#include "support/TestSystem.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kRunTime = std::chrono::milliseconds(200);
constexpr int kRuns = 5;

volatile uint16_t sink;

// Microseconds per iteration of one run of at least kRunTime.
double OneRun(const BenchOperation& op, uint8_t slot, long& iterations) {
    const auto start = Clock::now();
    long done = 0;
    while (Clock::now() - start < kRunTime) {
        for (int i = 0; i < 16; ++i) sink = op.body(slot);
        done += 16;
    }
    iterations += done;
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / static_cast<double>(done);
}

}  // namespace

int main() {
    SimulatedGateway gateway;
    SocketcandTestServer server([&gateway](const halbrik::can::CanFrame& sent, std::vector<halbrik::can::CanFrame>& out) {
        gateway.Handle(sent, out);
    });
    SetVariable("HALBRIK_SLOT1", "socketcand://127.0.0.1:" + std::to_string(server.Port()) + "/vcan0");

    std::printf("%-36s %12s %8s\n", "operation/bus", "median us", "frames");
    for (const auto& [bus, slot] : {std::pair{"virtual", uint8_t{0}}, {"socketcand", uint8_t{1}}}) {
        for (const BenchOperation& op : BenchOperations()) {
            StartBench(slot, op.node);
            const uint64_t framesBefore = slot == 0 ? halbrik::Frames() : gateway.Frames();
            long iterations = 0;
            std::vector<double> runs;
            for (int run = 0; run < kRuns; ++run) runs.push_back(OneRun(op, slot, iterations));
            const uint64_t frames = (slot == 0 ? halbrik::Frames() : gateway.Frames()) - framesBefore;
            std::sort(runs.begin(), runs.end());
            std::printf("%-36s %12.2f %8.1f\n", (std::string(op.name) + "/" + bus).c_str(), runs[kRuns / 2],
                        static_cast<double>(frames) / static_cast<double>(iterations));
        }
    }
    halbrik::ResetSimulation();
    return 0;
}
