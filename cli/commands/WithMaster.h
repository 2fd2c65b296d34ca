// Runs a reading of one node with the master started for it and shut down after it; a master
// that does not start gives the reading its error instead.
#pragma once

#include <cstdint>

#include "cli/base/BusSettings.h"
#include "cli/base/ICliLibrary.h"
#include "cli/base/MasterSession.h"

namespace cli {

template <typename Reading, typename Read>
Reading WithMaster(ICliLibrary& library, const BusSettings& bus, bool setSdoTimeout, uint8_t node, Read read) {
    MasterSession master(library, bus, setSdoTimeout);
    if (master.Running()) return read();
    Reading reading;
    reading.node = node;
    reading.error = master.Failure();
    return reading;
}

}  // namespace cli
