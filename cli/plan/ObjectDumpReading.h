// What `dump --eds` reads of a node: every sub-index the EDS lists that can be read (not a
// write-only one, no DOMAIN, not a PDO's reserved sub-index 4), each as a value of the EDS's type.
// A sub-index the device refuses or lacks is noted and the reading goes on; a node that stops
// answering, or a lost bus, ends it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/base/BusSettings.h"
#include "cli/base/Error.h"
#include "cli/base/ICliLibrary.h"
#include "cli/base/IConsole.h"
#include "cli/base/ObjectAddress.h"
#include "cli/base/TypedValue.h"
#include "cli/dcf/DeviceFile.h"

namespace cli {

struct Unread {
    ObjectAddress address;
    std::string name;
    std::string why;  // the library's status and the device's abort code in words
};

struct ObjectDumpReading {
    uint8_t node = 0;
    std::map<ObjectAddress, TypedValue> values;
    std::vector<Unread> unread;  // by index and sub-index
    std::optional<Error> error;   // what ended the reading before its end
};

// Whether the dump reads a sub-index the EDS lists.
bool DumpReads(const dcf::FileSubIndex& sub);

ObjectDumpReading ReadObjectsForDump(ICliLibrary& library, IConsole& console, const BusSettings& bus, uint8_t node,
                                     const dcf::DeviceFile& eds);

}  // namespace cli
