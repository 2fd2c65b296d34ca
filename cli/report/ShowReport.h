// `show`'s listing: per PDO the dialog's lines, with each mapped object's index, sub-index, bits
// and, given a device file, its name.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "cli/plan/ShowReading.h"

namespace cli {

// ParameterName by index << 8 | sub-index; empty when no file was given.
using ObjectNames = std::map<uint32_t, std::string>;

std::string ShowText(const ShowReading& reading, const ObjectNames& names, bool withNames);
std::string ShowJson(const ShowReading& reading, const ObjectNames& names, bool withNames);

}  // namespace cli
