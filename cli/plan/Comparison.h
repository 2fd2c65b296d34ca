// What a PDO's records must be read for, and how they differ from the file's, sub-index by
// sub-index.
#pragma once

#include <vector>

#include "cli/base/PdoRecord.h"
#include "cli/dcf/DeviceFile.h"
#include "cli/plan/Outcome.h"

namespace cli {

PdoKind KindOf(const dcf::ResolvedPdo& pdo);
// The sub-indices the file gives but the reserved sub-index 4, and the mapping's entries up to its
// count; a multiplexed PDO's mapping is not read, compared or written.
RecordParts PartsToRead(const dcf::ResolvedPdo& pdo);
// What the library is to write: the file's values.
PdoRecord Wanted(const dcf::ResolvedPdo& pdo);
// Each sub-index whose value on the device is not the file's, by index and sub-index.
std::vector<Change> Differences(const dcf::ResolvedPdo& pdo, const PdoRecord& device);

}  // namespace cli
