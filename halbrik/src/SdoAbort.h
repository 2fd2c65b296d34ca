// SDO abort codes a simulated device answers with (CiA 301). 0 means the access succeeded.
#pragma once

#include <cstdint>

namespace halbrik::sdo {

constexpr uint32_t kOk = 0;
constexpr uint32_t kUnsupportedAccess = 0x06010000;  // not allowed in the object's present state
constexpr uint32_t kReadOnly = 0x06010002;           // attempt to write a read-only object
constexpr uint32_t kNoObject = 0x06020000;           // object does not exist in the dictionary
constexpr uint32_t kNotMappable = 0x06040041;        // object cannot be mapped to the PDO
constexpr uint32_t kLengthExceeded = 0x06040042;     // mapped objects exceed the PDO length
constexpr uint32_t kIncompatible = 0x06040043;       // general parameter incompatibility
constexpr uint32_t kNoSubIndex = 0x06090011;         // sub-index does not exist
constexpr uint32_t kInvalidValue = 0x06090030;       // invalid value for the parameter
constexpr uint32_t kValueTooHigh = 0x06090031;       // value of the parameter written too high

}  // namespace halbrik::sdo
