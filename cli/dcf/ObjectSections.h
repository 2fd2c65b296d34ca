// A device file's sections sorted by what they describe: [DeviceInfo], and each object's own
// section with its sub-index sections and its compact storage's [XXXXValue] and [XXXXName].
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "cli/dcf/IniSections.h"

namespace cli::dcf {

struct ObjectSections {
    const IniSection* object = nullptr;           // [XXXX]
    std::map<uint16_t, const IniSection*> subs;  // [XXXXsubY], by Y
    const IniSection* values = nullptr;           // [XXXXValue]
    const IniSection* names = nullptr;            // [XXXXName]
};

struct DeviceSections {
    const IniSection* deviceInfo = nullptr;
    std::map<uint16_t, ObjectSections> objects;  // by index
};

// Section names are case-insensitive; sections of other names are passed over. A section given
// twice is a LineError when it is [DeviceInfo] or one of a PDO record's, whose values would be in
// doubt; elsewhere the first one counts.
DeviceSections GroupSections(const std::vector<IniSection>& sections);

}  // namespace cli::dcf
