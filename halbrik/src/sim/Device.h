// A simulated CANopen slave device: its object dictionary and the checks it makes on each access.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "Parameters.h"
#include "StoredImage.h"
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

// Object 0x1018.
struct Identity {
    uint32_t vendor = 0;
    uint32_t product = 0;
    uint32_t revision = 0;
    uint32_t serial = 0;
};

struct DeviceProfile {
    uint8_t nodeId = 0;
    std::string description;
    uint32_t deviceType = 0;  // object 0x1000
    Identity identity;
    std::vector<PdoParameters> rxPdos;
    std::vector<PdoParameters> txPdos;
    std::vector<MappableObject> objects;
    std::vector<ParameterObject> parameters;  // 0x1008 among them
};

// The NMT states a device passes through once booted (CiA 301).
enum class NmtState : uint8_t { PreOperational, Operational, Stopped };

class Device final : public sdo::IObjectDictionary {
public:
    // The profile's PDO configuration and its parameters' defaults are the stored ones until
    // 0x1010 saves others.
    explicit Device(DeviceProfile profile);

    // What the device stored, for keeping across runs, and given back: the device takes it as
    // stored and as present only when every value passes the checks a write makes, else it keeps
    // what it has and answers false.
    StoredEntries Stored() const;
    bool LoadStored(const StoredEntries& entries);
    // Called with what the device stored after each "save", and with null after "load".
    void OnStore(std::function<void(const StoredEntries*)> store) { onStore_ = std::move(store); }

    // Each access answers 0 or an SDO abort code; a failed write changes nothing.
    uint32_t Read(uint16_t index, uint8_t subIndex, uint32_t& value);
    uint32_t Write(uint16_t index, uint8_t subIndex, uint32_t value);

    // The same accesses as bytes, as the device's SDO server makes them. A download must carry
    // the object's own size; 0x1008 holds the device's name.
    uint32_t Upload(uint16_t index, uint8_t subIndex, std::vector<uint8_t>& data) override;
    uint32_t Download(uint16_t index, uint8_t subIndex, std::span<const uint8_t> data, bool sizeGiven) override;

    // An NMT command addressed to the device; one it does not know changes nothing. Either reset
    // brings back the stored configuration, in PRE-OPERATIONAL.
    void Command(uint8_t command);
    NmtState State() const { return state_; }
    // A STOPPED device answers no SDO request.
    bool AnswersSdo() const { return state_ != NmtState::Stopped; }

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
    uint32_t WriteCommunication(PdoParameters& pdo, PdoType type, uint8_t subIndex, uint32_t value) const;
    uint32_t WriteMapping(PdoParameters& pdo, PdoType type, uint8_t subIndex, uint32_t value) const;
    uint32_t CheckMappingEntry(PdoType type, uint32_t value) const;
    uint32_t ReadIdentity(uint8_t subIndex, uint32_t& value) const;
    uint32_t WriteStore(uint8_t subIndex, uint32_t value);
    uint32_t WriteRestore(uint8_t subIndex, uint32_t value);
    // The row of the parameter table, or null; `indexKnown` tells whether the index has any.
    const ParameterObject* FindParameter(uint16_t index, uint8_t subIndex, bool& indexKnown, size_t& row) const;
    uint32_t DownloadParameter(size_t row, std::span<const uint8_t> data, bool sizeGiven);
    // The PDOs of one kind from stored entries, each given its values by the writes of the
    // remapping procedure; false when one is refused or an entry names no PDO sub-index.
    bool LoadPdos(PdoType type, const std::vector<PdoParameters>& defaults, const StoredEntries& entries,
                  std::vector<PdoParameters>& pdos) const;

    DeviceProfile profile_;
    std::vector<PdoParameters> storedRx_;
    std::vector<PdoParameters> storedTx_;
    std::vector<PdoParameters> defaultRx_;
    std::vector<PdoParameters> defaultTx_;
    std::vector<std::vector<uint8_t>> values_;  // a row of the parameter table each
    std::vector<std::vector<uint8_t>> storedValues_;
    std::function<void(const StoredEntries*)> onStore_;
    NmtState state_ = NmtState::PreOperational;
    uint64_t reads_ = 0;
    uint64_t writes_ = 0;
};

}  // namespace halbrik
