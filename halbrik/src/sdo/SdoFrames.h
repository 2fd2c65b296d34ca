// The SDO frame layout: request on 0x600 + node, response on 0x580 + node, always 8 bytes; byte 0
// the command, bytes 1-2 the index (little-endian), byte 3 the sub-index, bytes 4-7 data, a size
// or an abort code.
#pragma once

#include <cstdint>

#include "can/CanFrame.h"

namespace halbrik::sdo {

constexpr uint32_t kRequestBase = 0x600;   // client to server
constexpr uint32_t kResponseBase = 0x580;  // server to client
constexpr uint8_t kFrameBytes = 8;

// Command specifiers, the top three bits of byte 0.
enum class Command : uint8_t {
    Segment = 0,           // download segment (client), upload segment response (server)
    DownloadInitiate = 1,  // client; from a server: download segment response
    UploadInitiate = 2,    // client; from a server: upload initiate response
    UploadSegment = 3,     // client: upload segment request; server: download initiate response
    Abort = 4,
    BlockUpload = 5,
    BlockDownload = 6,
};
constexpr Command CommandOf(const can::CanFrame& frame) { return static_cast<Command>(frame.data[0] >> 5); }
constexpr uint8_t CommandByte(Command command) { return static_cast<uint8_t>(static_cast<uint8_t>(command) << 5); }
// A command specifier that CiA 301 does not define.
constexpr bool IsUnknownCommand(uint8_t byte0) { return (byte0 >> 5) == 7; }

constexpr uint8_t kExpedited = 0x02;    // initiate: the data is in bytes 4-7
constexpr uint8_t kSizeGiven = 0x01;    // initiate: a size is given (in n, or in bytes 4-7)
constexpr uint8_t kToggle = 0x10;       // segment: alternates from 0
constexpr uint8_t kLastSegment = 0x01;  // segment: no more follow
constexpr uint8_t kSegmentBytes = 7;

constexpr uint16_t IndexOf(const can::CanFrame& f) { return static_cast<uint16_t>(f.data[1] | f.data[2] << 8); }
constexpr uint8_t SubIndexOf(const can::CanFrame& f) { return f.data[3]; }
constexpr uint32_t Data32Of(const can::CanFrame& f) {
    return uint32_t{f.data[4]} | uint32_t{f.data[5]} << 8 | uint32_t{f.data[6]} << 16 | uint32_t{f.data[7]} << 24;
}

// An 8-byte SDO frame with its index, sub-index and 32-bit data field filled in.
constexpr can::CanFrame SdoFrame(uint32_t id, uint8_t byte0, uint16_t index, uint8_t subIndex, uint32_t data) {
    can::CanFrame f;
    f.id = id;
    f.len = kFrameBytes;
    f.data = {byte0,
              static_cast<uint8_t>(index),
              static_cast<uint8_t>(index >> 8),
              subIndex,
              static_cast<uint8_t>(data),
              static_cast<uint8_t>(data >> 8),
              static_cast<uint8_t>(data >> 16),
              static_cast<uint8_t>(data >> 24)};
    return f;
}

constexpr can::CanFrame AbortFrame(uint32_t id, uint16_t index, uint8_t subIndex, uint32_t code) {
    return SdoFrame(id, CommandByte(Command::Abort), index, subIndex, code);
}

}  // namespace halbrik::sdo
