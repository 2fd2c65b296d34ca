// The objects of CiA 301's communication profile and the SDO abort codes that the program acts
// on, named as the standard names them, and the largest value it reads or writes.
#pragma once

#include <cstdint>

namespace cli {

namespace object {
constexpr uint16_t kDeviceType = 0x1000;
constexpr uint16_t kDeviceName = 0x1008;
constexpr uint16_t kStoreParameters = 0x1010;
constexpr uint16_t kRestoreDefaults = 0x1011;
constexpr uint16_t kIdentity = 0x1018;
constexpr uint16_t kFirstProgramDownload = 0x1F50;
constexpr uint16_t kLastProgramDownload = 0x1F5F;

constexpr uint32_t kSave = 0x65766173;  // "save", little-endian on the bus

// Store and restore take commands, not settings: what a sub-index of theirs reads back is which
// kinds of storage the device offers.
constexpr bool IsStoreOrRestore(uint16_t index) { return index == kStoreParameters || index == kRestoreDefaults; }
}  // namespace object

namespace abort_code {
constexpr uint32_t kWriteOnly = 0x06010001;   // attempt to read a write-only object
constexpr uint32_t kNoObject = 0x06020000;    // object does not exist in the object dictionary
constexpr uint32_t kNoSubIndex = 0x06090011;  // sub-index does not exist
}  // namespace abort_code

// The largest value read or written: what the library's upload and download take.
inline constexpr uint32_t kMaxValueSize = 65536;

}  // namespace cli
