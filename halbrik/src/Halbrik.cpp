// The library's C interface: argument checks common to every operation, then the slot's master.
#include "Halbrik.h"

#include <algorithm>
#include <vector>

#include "MasterCall.h"

using halbrik::kBlockingCall;
using halbrik::MasterModule;
using halbrik::OnMaster;
using halbrik::Slot;
using halbrik::SlotAt;

namespace {

// The list calls take no array length, so this bounds what is written to the caller's array, which
// must have room for ten COB-IDs.
constexpr uint8_t kCallerArray = 10;

// Both list calls end here and differ only in the PDO type. The master fills a local vector first,
// so the caller's count and array stay as they were when the node is refused.
uint16_t ListPdos(uint8_t slot, uint8_t node, halbrik::PdoType type, uint8_t* count, uint16_t* cobIds,
                  uint8_t flag) {
    return OnMaster(slot, flag, [&](MasterModule& master) -> uint16_t {
        // Tested inside the operation, so a bad slot or flag is reported ahead of a null pointer,
        // and the master is not asked for a list that has nowhere to go.
        if (count == nullptr || cobIds == nullptr) return HALBRIK_NULL_POINTER;
        std::vector<uint16_t> ids;
        if (const uint16_t status = master.ListPdos(node, type, ids); status != HALBRIK_OK) return status;
        // With 12 PDOs, n is 10 and the first ten in object order are copied; with 3, n is 3 and
        // the rest of the array is untouched. The bound also keeps the cast to uint8_t lossless.
        const size_t n = std::min<size_t>(ids.size(), kCallerArray);
        std::copy_n(ids.begin(), n, cobIds);
        *count = static_cast<uint8_t>(n);
        return HALBRIK_OK;
    });
}

}  // namespace

extern "C" {

uint16_t HALBRIK_CALL InitMaster(uint8_t slot, uint8_t mode, uint8_t baudCode, uint8_t flag) {
    Slot* s = SlotAt(slot);
    if (s == nullptr) return HALBRIK_BAD_SLOT;
    // Same order of checks as OnMaster, slot before flag, but the call goes to the slot itself and
    // takes no call lock here.
    if (flag != kBlockingCall) return HALBRIK_BAD_ARGUMENT;
    return s->Init(mode, baudCode);
}

uint16_t HALBRIK_CALL ShutdownMaster(uint8_t slot) {
    Slot* s = SlotAt(slot);
    return s == nullptr ? uint16_t{HALBRIK_BAD_SLOT} : s->Shutdown();
}

uint16_t HALBRIK_CALL AddNode(uint8_t slot, uint8_t node, uint8_t nodeMode, uint16_t baudFactor,
                              uint16_t sdoTimeoutMs, uint8_t flag) {
    // Capturing by reference is sound because OnMaster runs the operation before it returns, while
    // the parameters still exist.
    return OnMaster(slot, flag, [&](MasterModule& m) { return m.AddNode(node, nodeMode, baudFactor, sdoTimeoutMs); });
}

uint16_t HALBRIK_CALL RemoveNode(uint8_t slot, uint8_t node, uint8_t flag) {
    return OnMaster(slot, flag, [&](MasterModule& m) { return m.RemoveNode(node); });
}

uint16_t HALBRIK_CALL InstallPDO(uint8_t slot, uint8_t node, uint32_t cobId, uint8_t type, uint32_t pdoNumber,
                                 uint8_t flag) {
    // The COB-ID is passed on at its full 32 bits. Cut to 16, 0x80000181 would turn into 0x0181
    // and the master could not tell the two apart.
    return OnMaster(slot, flag, [&](MasterModule& m) { return m.InstallPdo(node, cobId, type, pdoNumber); });
}

uint16_t HALBRIK_CALL RemovePDO(uint8_t slot, uint8_t node, uint16_t cobId, uint8_t entry, uint8_t flag) {
    return OnMaster(slot, flag, [&](MasterModule& m) { return m.RemovePdo(node, cobId, entry); });
}

uint16_t HALBRIK_CALL DynamicPDO(uint8_t slot, uint8_t node, uint16_t cobId, uint8_t type, uint8_t entry,
                                 uint32_t mapping, uint8_t flag) {
    return OnMaster(slot, flag, [&](MasterModule& m) { return m.DynamicPdo(node, cobId, type, entry, mapping); });
}

uint16_t HALBRIK_CALL ChangePDOID(uint8_t slot, uint16_t cobId, uint32_t newCobId, uint8_t flag) {
    // No node is named, only a COB-ID that the master has to look up, so there is no single node
    // whose turn could be taken and the call runs alone.
    return OnMaster(slot, flag, [&](MasterModule& m) { return m.ChangePdoId(cobId, newCobId); });
}

uint16_t HALBRIK_CALL SetPDOTxType(uint8_t slot, uint16_t cobId, uint8_t txType, uint8_t flag) {
    return OnMaster(slot, flag, [&](MasterModule& m) { return m.SetTxType(cobId, txType); });
}

uint16_t HALBRIK_CALL SetPDOUseEntry(uint8_t slot, uint16_t cobId, uint8_t entries, uint8_t flag) {
    return OnMaster(slot, flag, [&](MasterModule& m) { return m.SetUseEntry(cobId, entries); });
}

uint16_t HALBRIK_CALL SetPDOEventTimer(uint8_t slot, uint16_t cobId, uint32_t eventTimer, uint8_t flag) {
    return OnMaster(slot, flag, [&](MasterModule& m) { return m.SetEventTimer(cobId, eventTimer); });
}

uint16_t HALBRIK_CALL GetRxPDOIDList(uint8_t slot, uint8_t node, uint8_t* count, uint16_t* cobIds, uint8_t flag) {
    return ListPdos(slot, node, halbrik::PdoType::Rx, count, cobIds, flag);
}

uint16_t HALBRIK_CALL GetTxPDOIDList(uint8_t slot, uint8_t node, uint8_t* count, uint16_t* cobIds, uint8_t flag) {
    return ListPdos(slot, node, halbrik::PdoType::Tx, count, cobIds, flag);
}

uint16_t HALBRIK_CALL GetPDOInfo(uint8_t slot, uint32_t cobId, uint8_t* pdoType, uint8_t* nodeId, uint8_t* txType,
                                 uint16_t* eventTimer, uint8_t* count, uint32_t* mappings, uint8_t flag) {
    return OnMaster(slot, flag, [&](MasterModule& master) -> uint16_t {
        if (!pdoType || !nodeId || !txType || !eventTimer || !count || !mappings) return HALBRIK_NULL_POINTER;
        halbrik::PdoDetail detail;
        // The answer is gathered in a local detail, so a failed lookup leaves all six outputs
        // unchanged.
        if (const uint16_t status = master.PdoInfo(cobId, detail); status != HALBRIK_OK) return status;
        *pdoType = static_cast<uint8_t>(detail.type);
        *nodeId = detail.nodeId;
        *txType = detail.transmissionType;
        *eventTimer = detail.eventTimer;
        *count = detail.entries;
        // Only the entries in use are written: with 3, mappings[0] to mappings[2] change and the
        // rest keep their old contents. The source array holds kMaxMappingEntries, so the caller
        // needs room for as many.
        std::copy_n(detail.mapping, detail.entries, mappings);
        return HALBRIK_OK;
    });
}

}  // extern "C"
