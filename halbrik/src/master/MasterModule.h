// A master module in one slot. Every operation is a sequence of object-dictionary reads and
// writes addressed to a node, each answered with a value, an SDO abort code or silence, which the
// operation turns into the library's status.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "objects/PdoObjects.h"
#include "sdo/INmtSender.h"
#include "sdo/IObjectAccess.h"

struct HalbrikPdoRecord;

namespace halbrik {

struct PdoDetail {
    PdoType type = PdoType::Rx;
    uint8_t nodeId = 0;
    uint8_t transmissionType = 0;
    uint16_t eventTimer = 0;
    uint8_t entries = 0;
    uint32_t mapping[kMaxMappingEntries] = {};
};

class MasterModule {
public:
    // The checks InitMaster makes before it opens the bus.
    uint16_t CheckInit(uint8_t mode, uint8_t baudCode) const;
    // Runs the master on an opened bus; `access` and `nmt` must outlive the run. Without `nmt`
    // no NMT command gets out.
    void Start(sdo::IObjectAccess& access, uint8_t baudCode, sdo::INmtSender* nmt = nullptr);
    uint16_t Shutdown();
    bool Running() const { return access_ != nullptr; }
    // Once the bus is gone, every operation but Shutdown says so.
    void BusLost() { busLost_ = Running(); }
    // For the calls that reach the SDO client without the master: whether one may run, and how
    // long it waits for each answer.
    uint16_t Usable() const { return CheckRunning(); }
    std::chrono::milliseconds SdoTimeout() const { return slotTimeout_; }

    uint16_t AddNode(uint8_t node, uint8_t nodeMode, uint16_t baudFactor, uint16_t sdoTimeoutMs);
    uint16_t RemoveNode(uint8_t node);
    uint16_t InstallPdo(uint8_t node, uint32_t cobId, uint8_t type, uint32_t pdoNumber);
    uint16_t RemovePdo(uint8_t node, uint16_t cobId, uint8_t entry);
    uint16_t DynamicPdo(uint8_t node, uint16_t cobId, uint8_t type, uint8_t entry, uint32_t mapping);
    uint16_t ChangePdoId(uint16_t cobId, uint32_t newCobId);
    uint16_t SetTxType(uint16_t cobId, uint8_t txType);
    uint16_t SetUseEntry(uint16_t cobId, uint8_t entries);
    uint16_t SetEventTimer(uint16_t cobId, uint32_t eventTimer);
    // The node's valid PDOs of one type, in object order, from what AddNode learnt.
    uint16_t ListPdos(uint8_t node, PdoType type, std::vector<uint16_t>& cobIds) const;
    uint16_t PdoInfo(uint32_t cobId, PdoDetail& detail);

    // Beyond the 14 operations (HalbrikRecords.h): on any node 1 to 127, added or not, with the
    // slot's SDO time-out. `number` is 1-based, as the caller gives it; `abortCode` is the
    // device's code of the access that failed, or 0.
    uint16_t SetSdoTimeout(uint16_t timeoutMs);
    uint16_t ReadPdoRecord(uint8_t node, uint8_t type, uint16_t number, uint16_t want, uint8_t entriesAtLeast,
                           HalbrikPdoRecord& record, uint32_t& abortCode);
    // `held`, when given, is what the caller read of the record: the parts it has are not read again.
    uint16_t WritePdoRecord(uint8_t node, uint8_t type, uint16_t number, const HalbrikPdoRecord& record,
                            uint32_t& abortCode, const HalbrikPdoRecord* held = nullptr);
    uint16_t ReadObject(uint8_t node, uint16_t index, uint8_t subIndex, uint32_t& value, uint32_t& abortCode);
    uint16_t WriteObject(uint8_t node, uint16_t index, uint8_t subIndex, uint32_t value, uint8_t size,
                         uint32_t& abortCode);
    // A whole value into `buffer`, its length in `size`; a protocol error gives the code the
    // master ended the transfer with in `abortCode`.
    uint16_t Upload(uint8_t node, uint16_t index, uint8_t subIndex, std::span<uint8_t> buffer, uint32_t& size,
                    uint32_t& abortCode);
    uint16_t Download(uint8_t node, uint16_t index, uint8_t subIndex, std::span<const uint8_t> data,
                      uint32_t& abortCode);
    uint16_t Nmt(uint8_t node, uint8_t command);

    // The default SDO time-out of the calls beyond the 14 operations, and the longest value.
    static constexpr uint16_t kDefaultSdoTimeoutMs = 200;
    static constexpr size_t kMaxValueSize = 65536;

private:
    // What the master learnt of one PDO of an added node: where it lives and its COB-ID entry.
    struct KnownPdo {
        PdoType type;
        uint16_t number;  // 0-based: 0x1400 + number, 0x1800 + number
        uint32_t cobId;
    };
    struct AddedNode {
        uint8_t id;
        std::vector<KnownPdo> pdos;  // object order, Rx before Tx
        std::chrono::milliseconds timeout;
    };
    // Gives a node the slot's SDO time-out while it lives, and an added node back its own.
    class SlotTimeout;
    struct Target {
        uint8_t node = 0;
        KnownPdo* pdo = nullptr;
        AddedNode* added = nullptr;
    };

    uint16_t CheckRunning() const;
    uint16_t CheckNode(uint8_t node) const;
    // Any node 1 to 127 of a running master.
    uint16_t CheckAnyNode(uint8_t node) const;
    Target FindInNode(AddedNode& node, uint16_t cobId, const PdoType* type);
    Target Find(uint32_t cobId);
    static bool CobIdTaken(const std::vector<KnownPdo>& pdos, uint32_t cobId, const KnownPdo* except);
    static KnownPdo* Known(std::vector<KnownPdo>& pdos, PdoType type, uint16_t number);
    // Takes what the device holds in a PDO's COB-ID, for a PDO AddNode may not have learnt.
    static void Learn(std::vector<KnownPdo>& pdos, PdoType type, uint16_t number, uint32_t cobId);
    // What the master knows of a node's PDOs: an added node's, else what the calls beyond the 14
    // operations have read or written.
    std::vector<KnownPdo>& KnownPdos(uint8_t node);
    uint16_t CheckRecord(uint8_t node, uint8_t type, uint16_t number) const;
    uint16_t Remap(const Target& target, uint8_t entriesInUse, uint8_t first, const std::vector<uint32_t>& before,
                   const std::vector<uint32_t>& after, uint8_t newEntriesInUse);
    uint16_t ReadEntries(const Target& target, uint8_t first, uint8_t last, std::vector<uint32_t>& values);
    uint16_t ReadEntriesInUse(const Target& target, uint8_t& entries);
    uint16_t WriteOnce(const Target& target, uint8_t subIndex, uint32_t value, uint8_t size,
                       uint16_t (*refused)(uint32_t));

    sdo::IObjectAccess* access_ = nullptr;
    sdo::INmtSender* nmt_ = nullptr;
    uint8_t baudCode_ = 0;
    bool busLost_ = false;  // changed only while no other call runs
    std::map<uint8_t, AddedNode> added_;
    // Of nodes not added, by node ID: calls for different nodes use it at once, each its own.
    std::array<std::vector<KnownPdo>, 128> seen_;
    std::chrono::milliseconds slotTimeout_{kDefaultSdoTimeoutMs};
};

}  // namespace halbrik
