// One sub-index of a PDO record read from its keys, and how messages name a sub-index and a number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/dcf/DeviceFile.h"
#include "cli/dcf/PdoRange.h"
#include "cli/dcf/SubIndexSources.h"

namespace cli::dcf {

// The value the sub-index is to hold, in the type CiA 301 gives it whatever its DataType; none when
// the file gives it no value, and for the reserved communication sub-index 4. A value past the
// record's last sub-index, a DataType other than an integer of 1, 2 or 4 bytes, a value of another
// form or one that does not fit the sub-index's type, and a mapping value with $NODEID (a count or
// an entry that moved with the node would be no mapping) are LineErrors.
std::optional<SubValue> ReadSubValue(uint16_t index, uint16_t sub, PdoRecordKind kind, const SubIndexSource& source);

std::string SubIndexText(uint16_t index, uint16_t sub);  // "0x1A00 sub-index 3"
std::string HexText(int64_t number);                     // "0x60000108"

}  // namespace cli::dcf
