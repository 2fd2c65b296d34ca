// Each library operation against the simulated devices on the virtual bus. An operation that
// changes the configuration is timed together with the call that undoes it, so every iteration
// starts from the same state. The counters give the object-dictionary accesses and the frames
// on the bus of one iteration.
#include <benchmark/benchmark.h>

#include "Halbrik.h"
#include "Simulation.h"

namespace {

void Start(uint8_t node = 1) {
    halbrik::ResetSimulation();
    InitMaster(0, 0, 0, 1);
    AddNode(0, node, 1, 15, 200, 1);
}

template <typename Body>
void Run(benchmark::State& state, Body body) {
    const halbrik::AccessCount before = halbrik::Accesses();
    const uint64_t framesBefore = halbrik::Frames();
    for (auto _ : state) benchmark::DoNotOptimize(body());
    const halbrik::AccessCount after = halbrik::Accesses();
    const auto n = static_cast<double>(state.iterations());
    state.counters["reads"] = static_cast<double>(after.reads - before.reads) / n;
    state.counters["writes"] = static_cast<double>(after.writes - before.writes) / n;
    state.counters["frames"] = static_cast<double>(halbrik::Frames() - framesBefore) / n;
}

void InitMasterThenShutdown(benchmark::State& state) {
    halbrik::ResetSimulation();
    Run(state, [] { return InitMaster(0, 0, 0, 1) | ShutdownMaster(0); });
}

void AddNodeThenRemoveNode(benchmark::State& state) {
    halbrik::ResetSimulation();
    InitMaster(0, 0, 0, 1);
    Run(state, [] { return AddNode(0, 1, 1, 15, 200, 1) | RemoveNode(0, 1, 1); });
}

void InstallPdoThenRemovePdo(benchmark::State& state) {
    Start();
    Run(state, [] { return InstallPDO(0, 1, 0x2A1, 0, 5, 1) | RemovePDO(0, 1, 0x2A1, 0, 1); });
}

void RemoveEntryThenDynamicPdo(benchmark::State& state) {
    Start();
    Run(state, [] { return RemovePDO(0, 1, 0x201, 2, 1) | DynamicPDO(0, 1, 0x201, 0, 2, 0x62000208, 1); });
}

void DynamicPdoReplace(benchmark::State& state) {
    Start();
    Run(state, [] { return DynamicPDO(0, 1, 0x301, 0, 4, 0x64110410, 1); });
}

void ChangePdoIdThereAndBack(benchmark::State& state) {
    Start();
    Run(state, [] { return ChangePDOID(0, 0x201, 0x2B1, 1) | ChangePDOID(0, 0x2B1, 0x201, 1); });
}

void SetPdoTxType(benchmark::State& state) {
    Start();
    Run(state, [] { return SetPDOTxType(0, 0x181, 1, 1); });
}

void SetPdoUseEntry(benchmark::State& state) {
    Start();
    Run(state, [] { return SetPDOUseEntry(0, 0x301, 4, 1); });
}

void SetPdoEventTimer(benchmark::State& state) {
    Start();
    Run(state, [] { return SetPDOEventTimer(0, 0x181, 100, 1); });
}

void GetRxPdoIdList(benchmark::State& state) {
    Start();
    uint8_t count = 0;
    uint16_t ids[10];
    Run(state, [&] { return GetRxPDOIDList(0, 1, &count, ids, 1); });
}

void GetTxPdoIdListOfTwelve(benchmark::State& state) {
    Start(3);
    uint8_t count = 0;
    uint16_t ids[10];
    Run(state, [&] { return GetTxPDOIDList(0, 3, &count, ids, 1); });
}

void GetPdoInfoFourEntries(benchmark::State& state) {
    Start();
    uint8_t type, node, txType, count;
    uint16_t timer;
    uint32_t mappings[10];
    Run(state, [&] { return GetPDOInfo(0, 0x301, &type, &node, &txType, &timer, &count, mappings, 1); });
}

}  // namespace

BENCHMARK(InitMasterThenShutdown);
BENCHMARK(AddNodeThenRemoveNode);
BENCHMARK(InstallPdoThenRemovePdo);
BENCHMARK(RemoveEntryThenDynamicPdo);
BENCHMARK(DynamicPdoReplace);
BENCHMARK(ChangePdoIdThereAndBack);
BENCHMARK(SetPdoTxType);
BENCHMARK(SetPdoUseEntry);
BENCHMARK(SetPdoEventTimer);
BENCHMARK(GetRxPdoIdList);
BENCHMARK(GetTxPdoIdListOfTwelve);
BENCHMARK(GetPdoInfoFourEntries);

BENCHMARK_MAIN();
