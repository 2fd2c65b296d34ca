// One sub-index of one node read, or written and read back, as read and write do it by hand.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/base/AccessType.h"
#include "cli/base/DataType.h"
#include "cli/base/Error.h"
#include "cli/base/ICliLibrary.h"
#include "cli/base/ObjectAddress.h"
#include "cli/base/StandardObjects.h"
#include "cli/base/TypedValue.h"

namespace cli {

struct ObjectTarget {
    uint8_t node = 1;
    ObjectAddress address;
    std::optional<DataType> type;  // none: the bytes as they come
    bool hexadecimal = false;      // an unsigned value shown in hexadecimal
    std::string name;              // the file's ParameterName; empty when not known
    std::optional<AccessType> access;
};

// "node 5 0x1017 sub 0".
std::string TargetText(const ObjectTarget& target);

struct ObjectReading {
    std::optional<Error> error;       // none when the value was read
    std::string misfit;               // why the bytes do not fit the type, when that is the error
    std::vector<uint8_t> bytes;       // as received
    std::optional<TypedValue> value;  // with a type, once the bytes fit it

    bool Ok() const { return !error; }
};

ObjectReading ReadObjectValue(ICliLibrary& library, uint8_t slot, const ObjectTarget& target);

struct ObjectWriting {
    std::optional<Error> error;  // none when the node holds the value
    // False for a write-only sub-index, which is not read back (as the file says, or as the
    // device answers the read-back).
    bool readBack = false;
    // A store or restore command, which is not read back either.
    bool command = false;
    std::optional<TypedValue> held;  // what the read-back gave

    bool Ok() const { return !error; }
};

// Downloads the value, then reads it back (but for a write-only sub-index) and compares the bytes.
ObjectWriting WriteObjectValue(ICliLibrary& library, uint8_t slot, const ObjectTarget& target, const TypedValue& value);

}  // namespace cli
