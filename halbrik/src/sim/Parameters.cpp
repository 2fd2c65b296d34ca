#include "Parameters.h"

#include <cstring>

#include "sdo/SdoAbort.h"

namespace halbrik {

namespace {

std::vector<uint8_t> Bytes(uint64_t value, size_t size) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return bytes;
}

uint32_t Read32(std::span<const uint8_t> value) {
    uint32_t v = 0;
    for (size_t i = 0; i < value.size() && i < 4; ++i) v |= uint32_t{value[i]} << (8 * i);
    return v;
}

// A SYNC or EMCY COB-ID: an 11-bit identifier, as the devices send no 29-bit frames.
uint32_t CheckCobId(std::span<const uint8_t> value) {
    constexpr uint32_t kExtended = 0x20000000u;
    constexpr uint32_t kBeyond11Bits = 0x1FFFF800u;
    return (Read32(value) & (kExtended | kBeyond11Bits)) != 0 ? sdo::kInvalidValue : sdo::kOk;
}

ParameterObject Number(uint16_t index, ValueType type, size_t size, uint64_t value, bool writable = true) {
    return {index, 0, type, writable, writable, size, Bytes(value, size)};
}

ParameterObject Text(uint16_t index, ValueType type, size_t size, std::string value, bool writable) {
    return {index, 0, type, writable, writable, size, std::vector<uint8_t>(value.begin(), value.end())};
}

}  // namespace

uint32_t CheckSize(const ParameterObject& object, size_t size) {
    const bool variable = object.type == ValueType::VisibleString;
    if (size > object.size) return sdo::kLengthTooHigh;
    if (!variable && size < object.size) return sdo::kLengthTooLow;
    return sdo::kOk;
}

std::vector<uint8_t> DefaultOf(const ParameterObject& object, uint8_t node) {
    std::vector<uint8_t> value = object.defaultValue;
    if (!object.plusNodeId) return value;
    uint64_t number = 0;
    for (size_t i = 0; i < value.size() && i < 8; ++i) number |= uint64_t{value[i]} << (8 * i);
    return Bytes(number + node, value.size());
}

std::vector<ParameterObject> CommunicationParameters(const std::string& name) {
    ParameterObject sync = Number(0x1005, ValueType::Unsigned32, 4, 0x80);
    sync.check = CheckCobId;
    ParameterObject emergency = Number(0x1014, ValueType::Unsigned32, 4, 0x80);
    emergency.plusNodeId = true;
    emergency.check = CheckCobId;
    return {
        sync,
        Text(0x1008, ValueType::VisibleString, name.size(), name, false),  // device name
        Number(0x100C, ValueType::Unsigned16, 2, 0),                       // guard time, ms
        Number(0x100D, ValueType::Unsigned8, 1, 0),                        // life time factor
        emergency,
        Number(0x1017, ValueType::Unsigned16, 2, 0),  // producer heartbeat time, ms
    };
}

std::vector<ParameterObject> MakersParameters() {
    float scale = 1.5f;
    uint32_t scaleBits = 0;
    std::memcpy(&scaleBits, &scale, sizeof scaleBits);
    return {
        Number(0x2100, ValueType::Integer16, 2, static_cast<uint16_t>(-5)),       // temperature offset, 0.1 K
        Number(0x2101, ValueType::Unsigned64, 8, 1'000'000'000'000ull),           // counter preset
        Number(0x2102, ValueType::Real32, 4, scaleBits),                          // scaling factor
        Text(0x2103, ValueType::VisibleString, 32, "not yet named", true),       // location name
        {0x2104, 0, ValueType::OctetString, true, true, 6, {0x02, 0x00, 0x5E, 0x00, 0x53, 0x00}},  // station address
        Number(0x2105, ValueType::Unsigned32, 4, 1234, false),                    // operating hours
    };
}

}  // namespace halbrik
