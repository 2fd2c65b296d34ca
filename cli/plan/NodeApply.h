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

#include <cstdint>
#include <optional>

#include "cli/base/BusSettings.h"
#include "cli/base/ICliLibrary.h"
#include "cli/plan/ApplyOptions.h"
#include "cli/plan/NodePlan.h"
#include "cli/plan/Outcome.h"
#include "cli/plan/RunProgress.h"
#include "cli/plan/RunState.h"

namespace cli {

// The numbers of [DeviceInfo] that a node's 0x1018 must match.
struct FileIdentity {
    std::optional<uint32_t> vendor;
    std::optional<uint32_t> product;
};

// What the run gives each node's work. The run state and the progress are shared with the jobs
// that work other nodes at the same time; the rest is read only.
struct NodeJob {
    ICliLibrary& library;
    RunState& run;
    RunProgress& progress;
    const BusSettings& bus;
    const ApplyOptions& options;
    const FileIdentity& identity;
};

// Safe to call for different nodes from several threads at once. No step begins once the run is
// interrupted or has lost the bus.
NodeOutcome ApplyToNode(const NodeJob& job, const NodePlan& plan);

}  // namespace cli
