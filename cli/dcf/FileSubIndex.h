// One sub-index of any object as a device file describes it, with the line of each key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/base/AccessType.h"
#include "cli/base/DataType.h"
#include "cli/base/ObjectAddress.h"
#include "cli/base/TypedValue.h"

namespace cli::dcf {

// The ObjectTypes a device file gives.
namespace object_type {
inline constexpr uint8_t kDomain = 0x2;
inline constexpr uint8_t kVar = 0x7;
inline constexpr uint8_t kArray = 0x8;
inline constexpr uint8_t kRecord = 0x9;
}  // namespace object_type

// A key's value as written and its line.
struct FileKey {
    std::string text;
    int line = 0;
};

struct FileSubIndex {
    ObjectAddress address;
    std::string name;           // ParameterName (a compact object's from [XXXXName]); empty when none
    uint8_t objectType = object_type::kVar;  // its object's
    // The type the file gives, none when it gives none this program knows; a PDO record's
    // sub-indices take CiA 301's whatever the file says.
    std::optional<DataType> dataType;
    std::optional<FileKey> dataTypeKey;  // DataType as written
    std::optional<AccessType> access;    // none when not given or not known
    std::optional<FileKey> accessKey;    // AccessType as written
    std::optional<FileKey> parameterValue;
    std::optional<FileKey> defaultValue;
    std::optional<FileKey> lowLimit;
    std::optional<FileKey> highLimit;
    // ParameterValue read as the type: the configured value, checked (none for DOMAIN, whose
    // values are not applied).
    std::optional<GivenValue> configured;
    // DefaultValue read as the type, when it reads as one: a default that does not is harmless.
    std::optional<GivenValue> preset;
    int line = 0;  // the line of the section that describes it
};

}  // namespace cli::dcf
