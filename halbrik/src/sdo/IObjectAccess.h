// What the master's operations need of a node's object dictionary: read or write one
// (node, index, sub-index). The SDO client answers it over a CAN bus.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace halbrik::sdo {

enum class Outcome : uint8_t {
    Ok,
    Aborted,        // the node answered with an SDO abort code
    NoAnswer,       // the request went out and nothing matching came back in time
    NotSent,        // the request could not be put on the bus in time; the node saw nothing
    ProtocolError,  // the node's answer broke the SDO protocol; the transfer was aborted
    BusDown,        // the bus is gone
};

struct AccessResult {
    Outcome outcome = Outcome::Ok;
    uint32_t abortCode = 0;  // with Aborted: the node's; with ProtocolError: the one sent to end the transfer

    bool Ok() const { return outcome == Outcome::Ok; }
    // A write that failed this way may still have reached the node and been applied, and the
    // node can still be asked to take it back. (On a bus that is gone, nothing can be asked.)
    bool Unconfirmed() const { return outcome == Outcome::NoAnswer || outcome == Outcome::ProtocolError; }
};

class IObjectAccess {
public:
    virtual ~IObjectAccess() = default;

    // How long one transfer with the node may take.
    virtual void SetTimeout(uint8_t node, std::chrono::milliseconds timeout) = 0;
    virtual AccessResult Read(uint8_t node, uint16_t index, uint8_t subIndex, uint32_t& value) = 0;
    // `size` is the object's size in bytes, 1 to 4.
    virtual AccessResult Write(uint8_t node, uint16_t index, uint8_t subIndex, uint32_t value, uint8_t size) = 0;
    // Whole values of any length: expedited up to 4 bytes, segmented beyond. An upload takes at
    // most `maxSize` bytes.
    virtual AccessResult Upload(uint8_t node, uint16_t index, uint8_t subIndex, std::vector<uint8_t>& data,
                                size_t maxSize) = 0;
    virtual AccessResult Download(uint8_t node, uint16_t index, uint8_t subIndex, std::span<const uint8_t> data) = 0;
};

}  // namespace halbrik::sdo
