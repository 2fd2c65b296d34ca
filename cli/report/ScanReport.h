// The scan's report: a table of the nodes that answer for people, or one JSON document
// {"nodes": [{"node", "device_type", "vendor", "product", "revision", "serial", "name"}]} with null
// for what a device lacks; "error" first when the bus could not be used.
#pragma once

#include <string>

#include "cli/plan/Scan.h"

namespace cli {

std::string ScanText(const ScanOutcome& outcome);
std::string ScanJson(const ScanOutcome& outcome);

}  // namespace cli
