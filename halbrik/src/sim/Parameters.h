// The simulated devices' objects beyond the PDO records, one table row each: communication
// parameters (0x1005 to 0x1017) and the maker's (0x2100 on), each with its type, size, access, the
// value it has out of the box and whether 0x1010 "save" keeps it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace halbrik {

enum class ValueType : uint8_t {
    Unsigned8,
    Unsigned16,
    Unsigned32,
    Unsigned64,
    Integer16,
    Real32,
    VisibleString,
    OctetString,
};

struct ParameterObject {
    uint16_t index;
    uint8_t subIndex;
    ValueType type;
    bool writable;
    bool stored;   // kept by "save", brought back by a reset
    size_t size;   // a string's longest value; the size of every other type
    std::vector<uint8_t> defaultValue;
    bool plusNodeId = false;  // the default is an integer that the node ID is added to
    // A write's check beyond its size: 0, or the abort code.
    uint32_t (*check)(std::span<const uint8_t> value) = nullptr;
};

// Whether a value of `size` bytes has a size the object takes: 0, or the abort code (too long,
// too short).
uint32_t CheckSize(const ParameterObject& object, size_t size);

// The default of the object on node `node`.
std::vector<uint8_t> DefaultOf(const ParameterObject& object, uint8_t node);

// The communication objects every simulated device has; 0x1008 holds `name`.
std::vector<ParameterObject> CommunicationParameters(const std::string& name);
// The maker's objects of the simulated devices.
std::vector<ParameterObject> MakersParameters();

}  // namespace halbrik
