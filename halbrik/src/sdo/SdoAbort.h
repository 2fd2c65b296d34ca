// SDO abort codes (CiA 301) that the client and the simulated servers send. 0 means the access
// succeeded.
#pragma once

#include <cstdint>

namespace halbrik::sdo {

constexpr uint32_t kOk = 0;
constexpr uint32_t kToggleNotAlternated = 0x05030000;  // a segment carried the wrong toggle bit
constexpr uint32_t kTimedOut = 0x05040000;             // the other side did not answer in time
constexpr uint32_t kBadCommand = 0x05040001;           // command specifier unknown, or a malformed frame
constexpr uint32_t kOutOfMemory = 0x05040005;          // out of memory: a value longer than any transfer takes
constexpr uint32_t kUnsupportedAccess = 0x06010000;    // not allowed in the object's present state
constexpr uint32_t kWriteOnly = 0x06010001;            // attempt to read a write-only object
constexpr uint32_t kReadOnly = 0x06010002;             // attempt to write a read-only object
constexpr uint32_t kNoObject = 0x06020000;             // object does not exist in the dictionary
constexpr uint32_t kNotMappable = 0x06040041;          // object cannot be mapped to the PDO
constexpr uint32_t kLengthExceeded = 0x06040042;       // mapped objects exceed the PDO length
constexpr uint32_t kIncompatible = 0x06040043;         // general parameter incompatibility
constexpr uint32_t kLengthMismatch = 0x06070010;       // data type or length does not match
constexpr uint32_t kLengthTooHigh = 0x06070012;        // length of the value too high
constexpr uint32_t kLengthTooLow = 0x06070013;         // length of the value too low
constexpr uint32_t kNoSubIndex = 0x06090011;           // sub-index does not exist
constexpr uint32_t kInvalidValue = 0x06090030;         // invalid value for the parameter
constexpr uint32_t kValueTooHigh = 0x06090031;         // value of the parameter written too high
constexpr uint32_t kGeneralError = 0x08000000;         // general error
constexpr uint32_t kCannotStore = 0x08000020;          // data cannot be transferred or stored
constexpr uint32_t kDeviceState = 0x08000022;          // refused in the device's present state

}  // namespace halbrik::sdo
