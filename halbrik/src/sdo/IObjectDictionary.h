// What an SDO server needs of a device: its objects as bytes, each access answered with 0 or an
// SDO abort code.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace halbrik::sdo {

class IObjectDictionary {
public:
    virtual ~IObjectDictionary() = default;

    virtual uint32_t Upload(uint16_t index, uint8_t subIndex, std::vector<uint8_t>& data) = 0;
    // `sizeGiven` is false when the client left the size open (expedited, 4 bytes sent).
    virtual uint32_t Download(uint16_t index, uint8_t subIndex, std::span<const uint8_t> data, bool sizeGiven) = 0;
};

}  // namespace halbrik::sdo
