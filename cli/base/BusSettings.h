// The master every command works through: its slot, its bit rate and the SDO time-out of its
// transfers, read once from the command line.
#pragma once

#include <cstdint>

namespace cli {

struct BusSettings {
    uint8_t slot = 0;
    unsigned kbps = 125;
    uint8_t baudCode = 3;  // the master's code for kbps
    uint16_t sdoTimeoutMs = 200;
};

// The bit-rate code of a rate in kbit/s, or 0xFF for a rate the master does not run at.
uint8_t BaudCodeOf(unsigned kbps);
// The bit-timing factor Add Node takes at a bit-rate code.
uint16_t BaudFactorOf(uint8_t baudCode);

}  // namespace cli
