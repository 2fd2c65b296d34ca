// A simulated CANopen slave device: its object dictionary and the checks it makes on each access.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace halbrik {

constexpr uint32_t kCobIdNotValid = 0x80000000u;  // bit 31 of a PDO's COB-ID sub-index
constexpr uint8_t kMaxMappingEntries = 8;
constexpr uint16_t kRxPdoCommunication = 0x1400;
constexpr uint16_t kRxPdoMapping = 0x1600;
constexpr uint16_t kTxPdoCommunication = 0x1800;
constexpr uint16_t kTxPdoMapping = 0x1A00;

// Sub-indices of a PDO communication parameter record.
constexpr uint8_t kSubCobId = 1;
constexpr uint8_t kSubTxType = 2;
constexpr uint8_t kSubInhibitTime = 3;
constexpr uint8_t kSubEventTimer = 5;

enum class PdoType : uint8_t { Rx = 0, Tx = 1 };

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

constexpr uint32_t MappingValue(uint16_t index, uint8_t subIndex, uint8_t bits) {
    return uint32_t{index} << 16 | uint32_t{subIndex} << 8 | bits;
}

class Device {
public:
    explicit Device(DeviceProfile profile);

    // Each access answers 0 or an SDO abort code; a failed write changes nothing.
    uint32_t Read(uint16_t index, uint8_t subIndex, uint32_t& value);
    uint32_t Write(uint16_t index, uint8_t subIndex, uint32_t value);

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
