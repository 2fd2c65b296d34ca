// `dump`'s output: the node's PDO records as a DCF (CiA 306) that `apply` and other tools read
// back, or as JSON.
#pragma once

#include <string>

#include "cli/plan/DumpReading.h"

namespace cli {

struct DumpContext {
    unsigned kbps = 125;
    std::string createdBy;  // "orvandel-cli 1.0.0.1"
    std::string fileName;   // the file's own name, or empty for standard output
};

std::string DumpDcf(const DumpReading& reading, const DumpContext& context);
std::string DumpJson(const DumpReading& reading);

// A COB-ID as the file writes it: "$NODEID+0x180" where its identifier is one of the node's
// pre-defined connection set, bits 31, 30 and 29 kept; "0x80000000" otherwise.
std::string CobIdValue(uint32_t cobId, uint8_t node);

}  // namespace cli
