// A simulated master module in one slot, driving the devices of its own CAN bus. Every operation
// is a sequence of object-dictionary accesses addressed to a device, each answered with a value
// or an SDO abort code, which the operation turns into the library's status.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Device.h"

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
    MasterModule();

    uint16_t Init(uint8_t mode, uint8_t baudCode);
    uint16_t Shutdown();
    uint16_t AddNode(uint8_t node, uint8_t nodeMode, uint16_t baudFactor, uint16_t sdoTimeoutMs);
    uint16_t RemoveNode(uint8_t node);
    uint16_t InstallPdo(uint8_t node, uint32_t cobId, uint8_t type, uint32_t pdoNumber);
    uint16_t RemovePdo(uint8_t node, uint16_t cobId, uint8_t entry);
    uint16_t DynamicPdo(uint8_t node, uint16_t cobId, uint8_t type, uint8_t entry, uint32_t mapping);
    uint16_t ChangePdoId(uint16_t cobId, uint32_t newCobId);
    uint16_t SetTxType(uint16_t cobId, uint8_t txType);
    uint16_t SetUseEntry(uint16_t cobId, uint8_t entries);
    uint16_t SetEventTimer(uint16_t cobId, uint32_t eventTimer);
    // The node's valid PDOs of one type, in object order.
    uint16_t ListPdos(uint8_t node, PdoType type, std::vector<uint16_t>& cobIds) const;
    uint16_t PdoInfo(uint32_t cobId, PdoDetail& detail);

    const std::vector<std::unique_ptr<Device>>& Bus() const { return bus_; }

private:
    // What the master learnt of one PDO of an added node: where it lives and its COB-ID sub-index.
    struct KnownPdo {
        PdoType type;
        uint16_t number;  // 0-based: 0x1400 + number, 0x1800 + number
        uint32_t cobId;
    };
    struct AddedNode {
        Device* device;
        std::vector<KnownPdo> pdos;  // object order, Rx before Tx
    };
    struct Target {
        Device* device = nullptr;
        KnownPdo* pdo = nullptr;
        AddedNode* node = nullptr;
    };

    uint16_t CheckNode(uint8_t node) const;
    Target FindInNode(AddedNode& node, uint16_t cobId, const PdoType* type);
    Target Find(uint32_t cobId);
    bool CobIdTaken(const AddedNode& node, uint32_t cobId, const KnownPdo* except) const;
    uint16_t Remap(const Target& target, uint8_t entriesInUse, uint8_t first, const std::vector<uint32_t>& before,
                   const std::vector<uint32_t>& after, uint8_t newEntriesInUse);
    uint16_t ReadEntries(const Target& target, uint8_t first, uint8_t last, std::vector<uint32_t>& values);
    uint16_t ReadEntriesInUse(const Target& target, uint8_t& entries);

    bool running_ = false;
    uint8_t baudCode_ = 0;
    std::vector<std::unique_ptr<Device>> bus_;
    std::map<uint8_t, AddedNode> added_;
};

}  // namespace halbrik
