// The work of one node in an apply run, from its plan to its outcome:
//   1. the identity check (the file's vendor and product numbers against 0x1018);
//   2. every sub-index to be applied read and compared, before anything is written (a write-only
//      one cannot be read, and is always written);
//   3. NMT "enter pre-operational" with --pre-operational, then the writes: the objects outside the
//      PDO records by index and sub-index, then each PDO through the library's CiA 301 procedure,
//      given what step 2 read so that it does not read it again;
//   4. each written sub-index read back once (not a write-only one);
//   5. "save" to 0x1010 sub-index 1 with --store.
// Nothing is written once a read fails; a write that fails ends the node's work there, with what
// was written before it reported done.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "cli/base/BusSettings.h"
#include "cli/base/ICliLibrary.h"
#include "cli/base/IConsole.h"
#include "cli/plan/ApplyOptions.h"
#include "cli/plan/NodePlan.h"
#include "cli/plan/Outcome.h"

namespace cli {

// The numbers of [DeviceInfo] that a node's 0x1018 must match.
struct FileIdentity {
    std::optional<uint32_t> vendor;
    std::optional<uint32_t> product;
};

// What the run gives each node's work.
struct NodeJob {
    ICliLibrary& library;
    IConsole& console;
    const BusSettings& bus;
    const ApplyOptions& options;
    const FileIdentity& identity;
    size_t place = 1;  // in the node list, from 1
    size_t total = 1;
};

NodeOutcome ApplyToNode(const NodeJob& job, const NodePlan& plan);

}  // namespace cli
