// The sub-indices one object's sections describe, each with the keys that give its name, its value
// and its data type.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "cli/dcf/FileSubIndex.h"
#include "cli/dcf/IniSections.h"
#include "cli/dcf/ObjectSections.h"

namespace cli::dcf {

struct SubIndexSource {
    const IniKey* name = nullptr;      // ParameterName
    const IniKey* value = nullptr;     // ParameterValue, else DefaultValue; null when both are empty
    const IniKey* dataType = nullptr;  // DataType
    // Each key by itself, null when it is missing or empty; a compact object's [XXXXValue] gives
    // ParameterValue.
    const IniKey* parameterValue = nullptr;
    const IniKey* defaultValue = nullptr;
    const IniKey* accessType = nullptr;
    const IniKey* lowLimit = nullptr;
    const IniKey* highLimit = nullptr;
    // Compact storage's sub-index 0, which no key gives: the number of sub-indices, from the line
    // of CompactSubObj.
    std::optional<uint64_t> implied;
    int impliedLine = 0;
};

// A VAR or DOMAIN (ObjectType 0x7, the default, or 0x2) is its own sub-index 0. An ARRAY or a
// RECORD (0x8, 0x9; device makers write PDO mapping records either way) with CompactSubObj=N has
// sub-indices 0 to N: sub-index 0 holds N, and 1 to N take the object's own DataType and value
// (its ParameterValue, else its DefaultValue) with the names of [XXXXName] and the values of
// [XXXXValue] (keys `1`, `2` ... in decimal; NrOfEntries is not needed) over them; a sub-index
// [XXXXName] does not name keeps the object's name, as python-canopen gives it. An [XXXXsubY]
// section stands over anything the object's section implies for Y.
// `strict` is for the objects whose values the program applies: there a key the reader cannot make
// sense of (ObjectType, CompactSubObj, a sub-index in [XXXXValue] outside 1 to N, or [XXXXValue]
// without compact storage), or a key given twice, is a LineError; elsewhere it is passed over.
std::map<uint16_t, SubIndexSource> SubIndicesOf(const ObjectSections& sections, bool strict);

// The object's ObjectType, 0x7 when none is given; none when it is not a number, which with
// `strict` is a LineError.
std::optional<uint64_t> ObjectTypeOf(const IniSection& object, bool strict);

}  // namespace cli::dcf
