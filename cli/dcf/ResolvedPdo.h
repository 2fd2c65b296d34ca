// A file's PDO records taken for one node.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <variant>
#include <vector>

#include "cli/base/PdoAddress.h"
#include "cli/dcf/DeviceFile.h"
#include "cli/dcf/FileError.h"

namespace cli::dcf {

// One PDO's records with every value taken for `node`, checked: a value must fit its size, and a
// COB-ID must not have bits 11 to 28 set with bit 29 clear. The node is not checked here: any ID
// the caller allows is added.
struct ResolvedPdo {
    PdoAddress pdo;
    std::map<uint8_t, uint32_t> communication;  // sub-index -> value
    std::optional<uint8_t> entries;             // mapping sub-index 0, when the file gives it a count
    std::vector<uint32_t> mapping;              // entries 1 to *entries
    // 0xFE or 0xFF when the file's mapping is a multiplexed PDO's: then `entries` is empty and the
    // mapping is left as the device holds it.
    std::optional<uint8_t> multiplexed;
};
std::variant<std::vector<ResolvedPdo>, FileError> Resolve(const DeviceFile& file, uint8_t node);

}  // namespace cli::dcf
