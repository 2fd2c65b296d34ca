// Calls for many nodes at once against one after another, with each device taking 2 ms to answer
// as a device's processing loop does: a one-object read (0x1018 sub 4) of 1 node, of 20 nodes in
// turn, of 20 nodes from 20 threads and by one batch read, and a scan of IDs 1 to 127 (0x1000 and
// 0x1018 sub 1 to 4 of each, by the batch read) with 20 nodes there. On the simulated bus paced to
// real time (ORVANDEL_SIM_ANSWER_DELAY_MS) at two bit rates, and over the tests' socketcand server
// with its answer delay. Each figure is the median of five runs, in real time.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Halbrik.h"
#include "HalbrikRecords.h"
#include "Simulation.h"
#include "support/SimulatedGateway.h"
#include "support/SocketcandTestServer.h"
#include "support/TestSystem.h"
#include "support/TwinDevices.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 5;
constexpr uint8_t kPresent = 20;
constexpr uint16_t kTimeoutMs = 200;
constexpr int kAnswerDelayMs = 2;

double Median(const std::function<void()>& body) {
    std::vector<double> runs;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = Clock::now();
        body();
        runs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(runs.begin(), runs.end());
    return runs[kRuns / 2];
}

std::atomic<int> failures{0};  // counted from every thread of a run

void ReadSerial(uint8_t slot, uint8_t node) {
    uint32_t value = 0;
    uint32_t abortCode = 0;
    if (HalbrikReadObject(slot, node, 0x1018, 4, &value, &abortCode, 1) != HALBRIK_OK) ++failures;
}

void Batch(uint8_t slot, std::vector<HalbrikObjectRead> reads) {
    if (HalbrikReadObjects(slot, reads.data(), static_cast<uint16_t>(reads.size()), 1) != HALBRIK_OK) ++failures;
}

void Report(const char* bus, uint8_t slot) {
    std::vector<HalbrikObjectRead> serials;
    std::vector<HalbrikObjectRead> scan;
    for (uint8_t node = 1; node <= 127; ++node) {
        if (node <= kPresent) serials.push_back({node, 4, 0x1018, 0, 0, 0, 0});
        scan.push_back({node, 0, 0x1000, 0, 0, 0, 0});
        for (uint8_t sub = 1; sub <= 4; ++sub) scan.push_back({node, sub, 0x1018, 0, 0, 0, 0});
    }
    const double one = Median([&] { ReadSerial(slot, 1); });
    const double inTurn = Median([&] {
        for (uint8_t node = 1; node <= kPresent; ++node) ReadSerial(slot, node);
    });
    const double threads = Median([&] {
        std::vector<std::thread> workers;
        for (uint8_t node = 1; node <= kPresent; ++node) workers.emplace_back([slot, node] { ReadSerial(slot, node); });
        for (std::thread& worker : workers) worker.join();
    });
    const double batch = Median([&] { Batch(slot, serials); });
    const double scanned = Median([&] { Batch(slot, scan); });
    std::printf("%-24s %8.1f %12.1f %12.1f %12.1f %10.1f\n", bus, one, inTurn, threads, batch, scanned);
}

}  // namespace

int main() {
    SimulatedGateway gateway(IoModuleTwins(kPresent));
    SocketcandTestServer server([&gateway](const halbrik::can::CanFrame& sent, std::vector<halbrik::can::CanFrame>& out) {
        gateway.Handle(sent, out);
    });
    server.SetAnswerDelay(std::chrono::milliseconds(kAnswerDelayMs));
    SetVariable("HALBRIK_SLOT1", "socketcand://127.0.0.1:" + std::to_string(server.Port()) + "/vcan0");
    SetVariable("ORVANDEL_SIM_ANSWER_DELAY_MS", std::to_string(kAnswerDelayMs));

    std::printf("one-object reads with a %d ms answer delay, SDO time-out %u ms; milliseconds, median of %d\n",
                kAnswerDelayMs, unsigned{kTimeoutMs}, kRuns);
    std::printf("%-24s %8s %12s %12s %12s %10s\n", "bus", "1 node", "20 in turn", "20 threads", "20 batch",
                "scan 127");
    const struct {
        const char* name;
        uint8_t slot;
        uint8_t rateCode;
    } buses[] = {{"sim 125 kbit/s", 0, 3}, {"sim 1000 kbit/s", 0, 7}, {"socketcand loopback", 1, 7}};
    for (const auto& bus : buses) {
        halbrik::ResetSimulation();
        if (bus.slot == 0) halbrik::SlotAt(0)->UseSimulated(std::make_unique<halbrik::sim::SimulatedBus>(IoModuleTwins(kPresent)));
        if (InitMaster(bus.slot, 0, bus.rateCode, 1) != HALBRIK_OK ||
            HalbrikSetSdoTimeout(bus.slot, kTimeoutMs, 1) != HALBRIK_OK) {
            std::printf("%-24s the master did not start\n", bus.name);
            continue;
        }
        Report(bus.name, bus.slot);
        ShutdownMaster(bus.slot);
    }
    halbrik::ResetSimulation();
    if (failures != 0) std::printf("%d calls failed\n", failures.load());
    return failures == 0 ? 0 : 1;
}
