// What the frames a master sends mean, as the tests look for them: SDO requests to a node (an
// upload or a download initiated, the object they name) and NMT commands.
#pragma once

#include <cstdint>
#include <vector>

#include "can/CanFrame.h"

namespace sdo_requests {

using halbrik::can::CanFrame;

inline bool ToNode(const CanFrame& frame, uint8_t node) { return frame.id == 0x600u + node && frame.len == 8; }
// Client command specifier 1: initiate download; 2: initiate upload.
inline bool IsDownload(const CanFrame& frame) {
    return frame.len == 8 && frame.id > 0x600 && frame.id <= 0x67F && (frame.data[0] >> 5) == 1;
}
inline bool IsUpload(const CanFrame& frame) {
    return frame.len == 8 && frame.id > 0x600 && frame.id <= 0x67F && (frame.data[0] >> 5) == 2;
}
inline uint16_t IndexOf(const CanFrame& frame) { return static_cast<uint16_t>(frame.data[1] | frame.data[2] << 8); }
inline uint8_t SubOf(const CanFrame& frame) { return frame.data[3]; }
inline uint32_t ValueOf(const CanFrame& frame) {
    return uint32_t{frame.data[4]} | uint32_t{frame.data[5]} << 8 | uint32_t{frame.data[6]} << 16 |
           uint32_t{frame.data[7]} << 24;
}
inline bool IsDownloadTo(const CanFrame& frame, uint8_t node, uint16_t index, uint8_t sub) {
    return ToNode(frame, node) && IsDownload(frame) && IndexOf(frame) == index && SubOf(frame) == sub;
}
inline bool IsNmt(const CanFrame& frame) { return frame.id == 0; }
inline bool IsNmt(const CanFrame& frame, uint8_t command, uint8_t node) {
    return frame.id == 0 && frame.len == 2 && frame.data[0] == command && frame.data[1] == node;
}

// The device's abort of the transfer that `request` began.
inline CanFrame Abort(const CanFrame& request, uint32_t code) {
    CanFrame frame;
    frame.id = request.id - 0x600 + 0x580;
    frame.len = 8;
    frame.data[0] = 0x80;
    for (int i = 1; i <= 3; ++i) frame.data[i] = request.data[i];
    for (int i = 0; i < 4; ++i) frame.data[4 + i] = static_cast<uint8_t>(code >> (8 * i));
    return frame;
}

inline size_t Count(const std::vector<CanFrame>& frames, bool (*match)(const CanFrame&)) {
    size_t n = 0;
    for (const CanFrame& frame : frames) n += match(frame) ? 1 : 0;
    return n;
}

}  // namespace sdo_requests
