// `dump --eds`'s output: the EDS's sections and keys as they are, with a ParameterValue for each
// value read from the node and [DeviceComissioning] with its node ID and bit rate: a DCF of the
// node's whole configuration. Or the values as JSON.
#pragma once

#include <string>

#include "cli/dcf/DeviceFile.h"
#include "cli/plan/ObjectDumpReading.h"
#include "cli/report/DumpReport.h"

namespace cli {

// A value equal to its DefaultValue taken for this node, where that DefaultValue uses $NODEID, is
// written as the DefaultValue is; a PDO's COB-ID as the PDO dump writes it. A sub-index the device
// did not give is left without a ParameterValue. A compactly stored object's sub-indices get
// sections of their own ([XXXXsubY]) for their values.
std::string ObjectDumpDcf(const ObjectDumpReading& reading, const dcf::DeviceFile& eds, const DumpContext& context);
std::string ObjectDumpJson(const ObjectDumpReading& reading, const dcf::DeviceFile& eds);

}  // namespace cli
