// Each library operation, on slot 0's virtual bus with the simulated devices and on slot 1 over
// socketcand on loopback, where a test server hands the frames to simulated devices of its own.
// An operation that changes the configuration is timed together with the call that undoes it,
// so every iteration starts from the same state. The counters give the frames on the bus of one
// iteration (and, on the virtual bus, the object-dictionary accesses); the figures are medians
// of five runs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "Halbrik.h"
#include "Simulation.h"
#include "support/SimulatedGateway.h"
#include "support/SocketcandTestServer.h"

namespace {

constexpr uint8_t kVirtualSlot = 0;
constexpr uint8_t kSocketcandSlot = 1;

SimulatedGateway* gateway = nullptr;

uint64_t FramesOn(uint8_t slot) { return slot == kVirtualSlot ? halbrik::Frames() : gateway->Frames(); }

void Start(uint8_t slot, uint8_t node = 1) {
    halbrik::ResetSimulation();
    InitMaster(slot, 0, 0, 1);
    if (node != 0) AddNode(slot, node, 1, 15, 200, 1);
}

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

struct Operation {
    const char* name;
    uint8_t node;  // added before timing; 0 for none
    std::function<uint16_t(uint8_t slot)> body;
};

uint8_t count;
uint16_t ids[10];
uint8_t type, nodeId, txType;
uint16_t timer;
uint32_t mappings[10];

const Operation kOperations[] = {
    {"InitMasterThenShutdown", 0, [](uint8_t s) { return ShutdownMaster(s) | InitMaster(s, 0, 0, 1); }},
    {"AddNodeThenRemoveNode", 0, [](uint8_t s) { return AddNode(s, 1, 1, 15, 200, 1) | RemoveNode(s, 1, 1); }},
    {"InstallPdoThenRemovePdo", 1,
     [](uint8_t s) { return InstallPDO(s, 1, 0x2A1, 0, 5, 1) | RemovePDO(s, 1, 0x2A1, 0, 1); }},
    {"RemoveEntryThenDynamicPdo", 1,
     [](uint8_t s) { return RemovePDO(s, 1, 0x201, 2, 1) | DynamicPDO(s, 1, 0x201, 0, 2, 0x62000208, 1); }},
    {"DynamicPdoReplace", 1, [](uint8_t s) { return DynamicPDO(s, 1, 0x301, 0, 4, 0x64110410, 1); }},
    {"ChangePdoIdThereAndBack", 1,
     [](uint8_t s) { return ChangePDOID(s, 0x201, 0x2B1, 1) | ChangePDOID(s, 0x2B1, 0x201, 1); }},
    {"SetPdoTxType", 1, [](uint8_t s) { return SetPDOTxType(s, 0x181, 1, 1); }},
    {"SetPdoUseEntry", 1, [](uint8_t s) { return SetPDOUseEntry(s, 0x301, 4, 1); }},
    {"SetPdoEventTimer", 1, [](uint8_t s) { return SetPDOEventTimer(s, 0x181, 100, 1); }},
    {"GetRxPdoIdList", 1, [](uint8_t s) { return GetRxPDOIDList(s, 1, &count, ids, 1); }},
    {"GetPdoInfoFourEntries", 1,
     [](uint8_t s) { return GetPDOInfo(s, 0x301, &type, &nodeId, &txType, &timer, &count, mappings, 1); }},
};

}  // namespace

int main(int argc, char** argv) {
    SimulatedGateway devices;
    gateway = &devices;
    SocketcandTestServer server([](const halbrik::can::CanFrame& sent, std::vector<halbrik::can::CanFrame>& out) {
        gateway->Handle(sent, out);
    });
    const std::string setting = "socketcand://127.0.0.1:" + std::to_string(server.Port()) + "/vcan0";
    setenv("HALBRIK_SLOT1", setting.c_str(), 1);

    for (const auto& [bus, slot] : {std::pair{"virtual", kVirtualSlot}, {"socketcand", kSocketcandSlot}}) {
        for (const Operation& op : kOperations) {
            benchmark::RegisterBenchmark((std::string(op.name) + "/" + bus).c_str(),
                                         [&op, slot = slot](benchmark::State& state) {
                                             Start(slot, op.node);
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
