// A simulated CANopen slave device: its object dictionary and the checks it makes on each access.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "objects/PdoObjects.h"
#include "sdo/IObjectDictionary.h"

namespace halbrik {

// An application object that may be mapped into PDOs. Rx-mappable objects are written by the bus
// (outputs), Tx-mappable ones are read onto it (inputs).
struct MappableObject {
    uint16_t index;
    uint8_t subIndex;
    uint8_t bits;
    bool rxMappable;
    bool txMappable;
};

struct PdoParameters {
    uint32_t cobId = kCobIdNotValid;
    uint8_t transmissionType = 255;
    uint16_t inhibitTime = 0;
    uint16_t eventTimer = 0;
    uint8_t entriesInUse = 0;
    std::array<uint32_t, kMaxMappingEntries> mapping{};
};

struct DeviceProfile {
    uint8_t nodeId = 0;
    std::string description;
    uint32_t deviceType = 0;  // object 0x1000
    std::vector<PdoParameters> rxPdos;
    std::vector<PdoParameters> txPdos;
    std::vector<MappableObject> objects;
};

class Device final : public sdo::IObjectDictionary {
public:
    explicit Device(DeviceProfile profile);

    // Each access answers 0 or an SDO abort code; a failed write changes nothing.
    uint32_t Read(uint16_t index, uint8_t subIndex, uint32_t& value);
    uint32_t Write(uint16_t index, uint8_t subIndex, uint32_t value);

    // The same accesses as bytes, as the device's SDO server makes them. A download must carry
    // the object's own size; 0x1008 holds the device's name.
    uint32_t Upload(uint16_t index, uint8_t subIndex, std::vector<uint8_t>& data) override;
    uint32_t Download(uint16_t index, uint8_t subIndex, std::span<const uint8_t> data, bool sizeGiven) override;

    uint8_t NodeId() const { return profile_.nodeId; }
    const DeviceProfile& Profile() const { return profile_; }
    uint64_t Reads() const { return reads_; }
    uint64_t Writes() const { return writes_; }

private:
    struct PdoSlot {
        PdoParameters* pdo = nullptr;
        PdoType type = PdoType::Rx;
        bool mapping = false;  // the mapping record rather than the communication one
    };
    PdoSlot Locate(uint16_t index);
    const MappableObject* FindObject(uint16_t index, uint8_t subIndex) const;
    uint8_t SizeOf(uint16_t index, uint8_t subIndex);
    uint32_t WriteCommunication(PdoParameters& pdo, PdoType type, uint8_t subIndex, uint32_t value);
    uint32_t WriteMapping(PdoParameters& pdo, PdoType type, uint8_t subIndex, uint32_t value);
    uint32_t CheckMappingEntry(PdoType type, uint32_t value) const;

    DeviceProfile profile_;
    uint64_t reads_ = 0;
    uint64_t writes_ = 0;
};

// COB-IDs that CANopen keeps from PDOs (NMT, the reserved ranges, SDO, NMT error control and
// LSS), and anything wider than 11 bits.
bool IsRestrictedCobId(uint32_t cobId);

}  // namespace halbrik
