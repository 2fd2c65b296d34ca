// What a device file asks of one node, taken for its ID: the sub-indices outside the PDO records
// that it configures, each PDO's records, and what it leaves out and why.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "cli/base/ObjectAddress.h"
#include "cli/base/PdoAddress.h"
#include "cli/base/PdoRecord.h"
#include "cli/base/TypedValue.h"
#include "cli/dcf/DeviceFile.h"

namespace cli {

// One sub-index to be given a value.
struct PlannedValue {
    ObjectAddress address;
    std::string name;  // ParameterName; empty where the file names none
    TypedValue value;
    bool writeOnly = false;  // cannot be read: written always, never read back
};

// A PDO's sub-indices that the file gives, communication then mapping, each by sub-index.
struct PlannedPdo {
    PdoAddress pdo;
    std::vector<PlannedValue> subs;

    // The record the library's procedure is to give the PDO.
    PdoRecord Wanted() const;
};

// Sub-indices the file gives a value that are not applied, by reason; mapping records for the last.
struct SkippedCounts {
    unsigned readOnly = 0;            // AccessType ro or const
    unsigned storeRestore = 0;        // 0x1010, 0x1011: commands, not settings (--store stores)
    unsigned domain = 0;              // DOMAIN objects
    unsigned programDownload = 0;     // 0x1F50 to 0x1F5F
    unsigned multiplexedMapping = 0;  // mapping records of multiplexed PDOs
};

struct NodePlan {
    uint8_t node = 0;
    std::vector<PlannedValue> objects;  // outside the PDO records, by index and sub-index
    std::vector<PlannedPdo> pdos;       // RxPDOs, then TxPDOs, by number
    SkippedCounts skipped;

    bool Empty() const { return objects.empty() && pdos.empty(); }
};

// The record a list of a PDO's sub-index values makes, as the library takes it.
PdoRecord RecordOf(const PdoAddress& pdo, const std::vector<std::pair<ObjectAddress, uint64_t>>& values);

// The file's values for one node, checked ($NODEID added, each fits its type). The PDO records
// take ParameterValue, else DefaultValue; every other sub-index is applied only where it has a
// ParameterValue, and not at all when it is read-only, 0x1010 or 0x1011, a DOMAIN, or one of
// 0x1F50 to 0x1F5F (counted in `skipped`).
std::variant<NodePlan, dcf::FileError> PlanFor(const dcf::DeviceFile& file, uint8_t node);

}  // namespace cli
