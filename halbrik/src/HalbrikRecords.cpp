// The named exports beyond the 14 operations: the same checks as theirs, then the slot's master.
#include "HalbrikRecords.h"

#include "MasterCall.h"

using halbrik::MasterModule;
using halbrik::OnMaster;
using halbrik::OnNode;

extern "C" {

uint16_t HALBRIK_CALL HalbrikReadPdoRecord(uint8_t slot, uint8_t node, uint8_t type, uint16_t number, uint16_t want,
                                           uint8_t entriesAtLeast, HalbrikPdoRecord* record, uint32_t* abortCode,
                                           uint8_t flag) {
    return OnNode(slot, node, flag, [&](MasterModule& m) -> uint16_t {
        if (record == nullptr || abortCode == nullptr) return HALBRIK_NULL_POINTER;
        return m.ReadPdoRecord(node, type, number, want, entriesAtLeast, *record, *abortCode);
    });
}

uint16_t HALBRIK_CALL HalbrikWritePdoRecord(uint8_t slot, uint8_t node, uint8_t type, uint16_t number,
                                            const HalbrikPdoRecord* record, uint32_t* abortCode, uint8_t flag) {
    return OnNode(slot, node, flag, [&](MasterModule& m) -> uint16_t {
        if (record == nullptr || abortCode == nullptr) return HALBRIK_NULL_POINTER;
        return m.WritePdoRecord(node, type, number, *record, *abortCode);
    });
}

uint16_t HALBRIK_CALL HalbrikReadObject(uint8_t slot, uint8_t node, uint16_t index, uint8_t subIndex,
                                        uint32_t* value, uint32_t* abortCode, uint8_t flag) {
    return OnNode(slot, node, flag, [&](MasterModule& m) -> uint16_t {
        if (value == nullptr || abortCode == nullptr) return HALBRIK_NULL_POINTER;
        return m.ReadObject(node, index, subIndex, *value, *abortCode);
    });
}

uint16_t HALBRIK_CALL HalbrikWriteObject(uint8_t slot, uint8_t node, uint16_t index, uint8_t subIndex,
                                         uint32_t value, uint8_t size, uint32_t* abortCode, uint8_t flag) {
    return OnNode(slot, node, flag, [&](MasterModule& m) -> uint16_t {
        if (abortCode == nullptr) return HALBRIK_NULL_POINTER;
        return m.WriteObject(node, index, subIndex, value, size, *abortCode);
    });
}

// NMT to every node (node 0) waits for every call under way and runs alone: it may reset them all.
uint16_t HALBRIK_CALL HalbrikNmt(uint8_t slot, uint8_t node, uint8_t command, uint8_t flag) {
    const auto nmt = [&](MasterModule& m) { return m.Nmt(node, command); };
    return node == 0 ? OnMaster(slot, flag, nmt) : OnNode(slot, node, flag, nmt);
}

}  // extern "C"
