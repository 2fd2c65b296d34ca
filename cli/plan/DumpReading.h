// What `dump` reads of a node: every PDO record it has, valid or not, with every sub-index it
// has, and its identity from 0x1018 where it has one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/base/ICliLibrary.h"
#include "cli/base/IConsole.h"
#include "cli/base/MasterSession.h"

namespace cli {

struct DumpedPdo {
    PdoKind kind = PdoKind::Rx;
    uint16_t number = 0;
    PdoRecord record;
};

struct DumpReading {
    uint8_t node = 0;
    std::optional<uint32_t> vendorNumber;
    std::optional<uint32_t> productNumber;
    std::optional<uint32_t> revisionNumber;
    std::vector<DumpedPdo> pdos;  // RxPDOs, then TxPDOs, by number
    std::optional<uint16_t> status;  // set on failure
    std::string error;
    bool interrupted = false;
};

// Every PDO number of each kind, 1 to 512, is asked for: CiA 301 lets a device leave gaps, so a
// record the device lacks does not end the reading.
DumpReading ReadForDump(ICliLibrary& library, IConsole& console, MasterSession& master, uint8_t slot, uint8_t node,
                        uint16_t sdoTimeoutMs);

}  // namespace cli
