// The named exports beyond the 14 operations: the same checks as theirs, then the slot's master.
#include "HalbrikRecords.h"

#include <span>

#include "MasterCall.h"

using halbrik::MasterModule;
using halbrik::OnMaster;
using halbrik::OnNode;

extern "C" {

uint16_t HALBRIK_CALL HalbrikReadPdoRecord(uint8_t slot, uint8_t node, uint8_t type, uint16_t number, uint16_t want,
                                           uint8_t entriesAtLeast, HalbrikPdoRecord* record, uint32_t* abortCode,
                                           uint8_t flag) {
    // The null check sits inside the operation, so slot and flag errors come first. Past it, the
    // pointers are handed to the master as references, which must never be formed from null.
    return OnNode(slot, node, flag, [&](MasterModule& m) -> uint16_t {
        if (record == nullptr || abortCode == nullptr) return HALBRIK_NULL_POINTER;
        return m.ReadPdoRecord(node, type, number, want, entriesAtLeast, *record, *abortCode);
    });
}

uint16_t HALBRIK_CALL HalbrikWritePdoRecord(uint8_t slot, uint8_t node, uint8_t type, uint16_t number,
                                            const HalbrikPdoRecord* record, uint32_t* abortCode, uint8_t flag) {
    return OnNode(slot, node, flag, [&](MasterModule& m) -> uint16_t {
        if (record == nullptr || abortCode == nullptr) return HALBRIK_NULL_POINTER;
        // Without the held argument that HalbrikWritePdoRecordHeld passes; both exports reach the
        // same master method.
        return m.WritePdoRecord(node, type, number, *record, *abortCode);
    });
}

uint16_t HALBRIK_CALL HalbrikReadObject(uint8_t slot, uint8_t node, uint16_t index, uint8_t subIndex,
                                        uint32_t* value, uint32_t* abortCode, uint8_t flag) {
    // If the answer is HALBRIK_BUS_UNAVAILABLE, OnNode first gives up the node's turn and the
    // shared lock, then takes the slot alone to record the loss.
    return OnNode(slot, node, flag, [&](MasterModule& m) -> uint16_t {
        if (value == nullptr || abortCode == nullptr) return HALBRIK_NULL_POINTER;
        return m.ReadObject(node, index, subIndex, *value, *abortCode);
    });
}

uint16_t HALBRIK_CALL HalbrikWriteObject(uint8_t slot, uint8_t node, uint16_t index, uint8_t subIndex,
                                         uint32_t value, uint8_t size, uint32_t* abortCode, uint8_t flag) {
    return OnNode(slot, node, flag, [&](MasterModule& m) -> uint16_t {
        // The value travels by copy, so the abort code is the only pointer to check.
        if (abortCode == nullptr) return HALBRIK_NULL_POINTER;
        return m.WriteObject(node, index, subIndex, value, size, *abortCode);
    });
}

// NMT to every node (node 0) waits for every call under way and runs alone: it may reset them all.
uint16_t HALBRIK_CALL HalbrikNmt(uint8_t slot, uint8_t node, uint8_t command, uint8_t flag) {
    const auto nmt = [&](MasterModule& m) { return m.Nmt(node, command); };
    // OnNode would give node 0 an empty node set, and the command could then run beside calls for
    // any node. Node 5 takes only its own turn, so a call for node 6 goes on undisturbed.
    return node == 0 ? OnMaster(slot, flag, nmt) : OnNode(slot, node, flag, nmt);
}

uint16_t HALBRIK_CALL HalbrikSetSdoTimeout(uint8_t slot, uint16_t timeoutMs, uint8_t flag) {
    // The timeout is shared by the whole slot, and HalbrikReadObjects reads it under the shared
    // lock. Running alone keeps it from changing under a call that is using it.
    return OnMaster(slot, flag, [&](MasterModule& m) { return m.SetSdoTimeout(timeoutMs); });
}

uint16_t HALBRIK_CALL HalbrikUpload(uint8_t slot, uint8_t node, uint16_t index, uint8_t subIndex, uint8_t* data,
                                    uint32_t capacity, uint32_t* size, uint32_t* abortCode, uint8_t flag) {
    return OnNode(slot, node, flag, [&](MasterModule& m) -> uint16_t {
        // Null data is accepted only with a capacity of 0: null with 0 goes on as an empty span,
        // null with 4 is refused here. The size and abort code are needed in either case.
        if ((data == nullptr && capacity != 0) || size == nullptr || abortCode == nullptr) return HALBRIK_NULL_POINTER;
        return m.Upload(node, index, subIndex, std::span<uint8_t>(data, data == nullptr ? 0 : capacity), *size,
                        *abortCode);
    });
}

uint16_t HALBRIK_CALL HalbrikDownload(uint8_t slot, uint8_t node, uint16_t index, uint8_t subIndex,
                                      const uint8_t* data, uint32_t size, uint32_t* abortCode, uint8_t flag) {
    return OnNode(slot, node, flag, [&](MasterModule& m) -> uint16_t {
        // The same rule as for the upload: null data with size 0 is an empty download, while null
        // with any other size is refused before the master is called.
        if ((data == nullptr && size != 0) || abortCode == nullptr) return HALBRIK_NULL_POINTER;
        return m.Download(node, index, subIndex, std::span<const uint8_t>(data, data == nullptr ? 0 : size),
                          *abortCode);
    });
}

uint16_t HALBRIK_CALL HalbrikWritePdoRecordHeld(uint8_t slot, uint8_t node, uint8_t type, uint16_t number,
                                                const HalbrikPdoRecord* record, const HalbrikPdoRecord* held,
                                                uint32_t* abortCode, uint8_t flag) {
    // Takes the node's turn just as HalbrikWritePdoRecord does, so two writes to one node's
    // records never overlap.
    return OnNode(slot, node, flag, [&](MasterModule& m) -> uint16_t {
        // A null held is not refused but handed on as it is, as a pointer, whereas record and
        // abortCode are dereferenced here and so must be present.
        if (record == nullptr || abortCode == nullptr) return HALBRIK_NULL_POINTER;
        return m.WritePdoRecord(node, type, number, *record, *abortCode, held);
    });
}

}  // extern "C"
