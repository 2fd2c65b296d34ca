// Runs a reading of one node with the master started for it and shut down after it; a master
// that does not start gives the reading its status and reason instead.
#pragma once

#include <cstdint>

#include "cli/base/ICliLibrary.h"
#include "cli/base/MasterSession.h"
#include "cli/commands/Invocation.h"

namespace cli {

template <typename Reading, typename Read>
Reading WithMaster(ICliLibrary& library, const Invocation& inv, uint8_t node, Read read) {
    MasterSession master(library, inv.slot, inv.baudCode);
    if (master.Running()) return read(master);
    Reading reading;
    reading.node = node;
    reading.status = master.Status();
    reading.error = master.Failure();
    return reading;
}

}  // namespace cli
