// The library operations the benchmarks time, each on a given slot. An operation that changes the
// configuration comes together with the call that undoes it, so every iteration starts from the
// same state.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct BenchOperation {
    const char* name;
    uint8_t node;  // added before timing; 0 for none
    std::function<uint16_t(uint8_t slot)> body;
};

const std::vector<BenchOperation>& BenchOperations();

// The simulation reset, the slot's master running at 10 kbit/s and `node` added (0: none).
void StartBench(uint8_t slot, uint8_t node);
