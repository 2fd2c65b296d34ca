// What a device file asks of one node, taken for its ID: the sub-indices outside the PDO records
// that it configures, each PDO's records, and what it leaves out and why.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "cli/base/ObjectAddress.h"
#include "cli/base/PdoAddress.h"
#include "cli/base/PdoRecord.h"
#include "cli/dcf/DeviceFile.h"

namespace cli {

// One sub-index to be given a value: its encoded bytes, as the bus carries them.
struct PlannedValue {
    ObjectAddress address;
    std::string name;       // ParameterName; empty where the file names none
    uint16_t dataType = 0;  // CiA 301's code, 0x0007 for UNSIGNED32
    std::vector<uint8_t> bytes;
    bool writeOnly = false;  // cannot be read: written always, never read back
};

// A PDO's sub-indices that the file gives, communication then mapping, each by sub-index.
struct PlannedPdo {
    PdoAddress pdo;
    std::vector<PlannedValue> subs;

    // The record the library's procedure is to give the PDO.
    PdoRecord Wanted() const;
};

// Sub-indices the file gives values that are not applied, by reason; mapping records for the last.
struct SkippedCounts {
    unsigned readOnly = 0;            // AccessType ro or const
    unsigned storeRestore = 0;        // 0x1010, 0x1011: commands, not settings
    unsigned domain = 0;              // DOMAIN objects
    unsigned programDownload = 0;     // 0x1F50 to 0x1F5F
    unsigned multiplexedMapping = 0;  // mapping records the program cannot apply

    unsigned Total() const { return readOnly + storeRestore + domain + programDownload + multiplexedMapping; }
};

struct NodePlan {
    uint8_t node = 0;
    std::vector<PlannedValue> objects;  // outside the PDO records, by index and sub-index
    std::vector<PlannedPdo> pdos;       // RxPDOs, then TxPDOs, by number
    SkippedCounts skipped;

    bool Empty() const { return objects.empty() && pdos.empty(); }
};

// The little-endian bytes of an unsigned number of `size` bytes, and back.
std::vector<uint8_t> LittleEndian(uint64_t value, size_t size);
uint64_t FromLittleEndian(const std::vector<uint8_t>& bytes);

// The file's values for one node, checked (they fit their types, $NODEID added).
std::variant<NodePlan, dcf::FileError> PlanFor(const dcf::DeviceFile& file, uint8_t node);

}  // namespace cli
