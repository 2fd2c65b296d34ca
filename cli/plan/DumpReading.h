// What `dump` reads of a node: every PDO record it has, valid or not, with every sub-index it
// has, and its identity from 0x1018 where it has one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/base/ICliLibrary.h"
#include "cli/base/IConsole.h"
#include "cli/base/BusSettings.h"
#include "cli/base/Error.h"

namespace cli {

struct DumpedPdo {
    PdoAddress address;
    PdoRecord record;
};

struct DumpReading {
    uint8_t node = 0;
    std::optional<uint32_t> vendorNumber;
    std::optional<uint32_t> productNumber;
    std::optional<uint32_t> revisionNumber;
    std::vector<DumpedPdo> pdos;  // RxPDOs, then TxPDOs, by number
    std::optional<Error> error;  // the failure, or the interruption, that ended the reading
};

// Every PDO number of each kind, 1 to 512, is asked for: CiA 301 lets a device leave gaps, so a
// record the device lacks does not end the reading. The node is worked directly, not added.
DumpReading ReadForDump(ICliLibrary& library, IConsole& console, const BusSettings& bus, uint8_t node);

}  // namespace cli
