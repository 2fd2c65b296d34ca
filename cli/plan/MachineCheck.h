// A machine checked against its project, without writing anything: the bus scanned once for every
// node ID, then each node of the project that answers, and is the device its DCF names, read and
// compared with its DCF as a dry run does it, up to `jobs` at once.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "cli/base/BusSettings.h"
#include "cli/base/ICliLibrary.h"
#include "cli/base/IConsole.h"
#include "cli/plan/ApplyRun.h"
#include "cli/plan/Outcome.h"

namespace cli {

struct MachineCheck {
    // The project's present nodes in the order given: the dry run's outcome, a node missing as
    // failed at "scan", one of another device as failed at "identity".
    ApplyOutcome nodes;
    std::vector<uint8_t> missing;      // present in the project, silent on the bus
    std::vector<uint8_t> unexpected;   // answering, and not present in the project
    std::vector<uint8_t> wrongDevice;  // 0x1018 other than the DCF's vendor or product number

    // The machine is as the project says: every node answers, is its device and holds its DCF.
    bool Ok() const;
};

MachineCheck CheckMachine(ICliLibrary& library, IConsole& console, const BusSettings& bus, unsigned jobs,
                          const std::vector<NodeWork>& present);

}  // namespace cli
