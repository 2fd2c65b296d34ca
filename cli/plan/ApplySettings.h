// How an apply run works its nodes.
#pragma once

#include <cstdint>

namespace cli {

struct ApplySettings {
    uint8_t slot = 0;
    uint8_t baudCode = 3;
    uint16_t sdoTimeoutMs = 200;
    bool dryRun = false;
    bool preOperational = false;
    bool start = false;
    bool store = false;
    bool ignoreIdentity = false;
};

}  // namespace cli
