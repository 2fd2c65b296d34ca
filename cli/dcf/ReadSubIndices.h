// Every sub-index of one object from its sections, read and checked.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "cli/dcf/FileSubIndex.h"
#include "cli/dcf/ObjectSections.h"
#include "cli/dcf/SubIndexSources.h"

namespace cli::dcf {

// A sub-index with a ParameterValue must have a DataType this program knows and an AccessType of
// ro, wo, rw, rwr, rww or const, and the value must read as its type and fit it; anything else is
// a LineError. A PDO record's values are left to the PDO reading, which checks them. Sub-indices
// past 0xFF are passed over.
std::vector<FileSubIndex> ReadSubIndices(uint16_t index, const ObjectSections& sections,
                                         const std::map<uint16_t, SubIndexSource>& subs);

}  // namespace cli::dcf
