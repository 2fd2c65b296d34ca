// Each library operation, on slot 0's virtual bus with the simulated devices and on slot 1 over
// socketcand on loopback, where a test server hands the frames to simulated devices of its own.
// The counters give the frames on the bus of one iteration (and, on the virtual bus, the
// object-dictionary accesses); the figures are medians of five runs.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "BenchOperations.h"
#include "Halbrik.h"
#include "Simulation.h"
#include "support/SimulatedGateway.h"
#include "support/SocketcandTestServer.h"
#include "support/TestSystem.h"

namespace {

constexpr uint8_t kVirtualSlot = 0;
constexpr uint8_t kSocketcandSlot = 1;

SimulatedGateway* gateway = nullptr;

uint64_t FramesOn(uint8_t slot) { return slot == kVirtualSlot ? halbrik::Frames() : gateway->Frames(); }

void Run(benchmark::State& state, uint8_t slot, const std::function<uint16_t()>& body) {
    const halbrik::AccessCount before = halbrik::Accesses();
    const uint64_t framesBefore = FramesOn(slot);
    for (auto _ : state) benchmark::DoNotOptimize(body());
    const auto n = static_cast<double>(state.iterations());
    state.counters["frames"] = static_cast<double>(FramesOn(slot) - framesBefore) / n;
    if (slot == kVirtualSlot) {
        const halbrik::AccessCount after = halbrik::Accesses();
        state.counters["reads"] = static_cast<double>(after.reads - before.reads) / n;
        state.counters["writes"] = static_cast<double>(after.writes - before.writes) / n;
    }
}

}  // namespace

int main(int argc, char** argv) {
    SimulatedGateway devices;
    gateway = &devices;
    SocketcandTestServer server([](const halbrik::can::CanFrame& sent, std::vector<halbrik::can::CanFrame>& out) {
        gateway->Handle(sent, out);
    });
    const std::string setting = "socketcand://127.0.0.1:" + std::to_string(server.Port()) + "/vcan0";
    SetVariable("HALBRIK_SLOT1", setting);

    for (const auto& [bus, slot] : {std::pair{"virtual", kVirtualSlot}, {"socketcand", kSocketcandSlot}}) {
        for (const BenchOperation& op : BenchOperations()) {
            benchmark::RegisterBenchmark((std::string(op.name) + "/" + bus).c_str(),
                                         [&op, slot = slot](benchmark::State& state) {
                                             StartBench(slot, op.node);
                                             Run(state, slot, [&] { return op.body(slot); });
                                         })
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    halbrik::ResetSimulation();
    return 0;
}
