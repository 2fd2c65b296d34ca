#include "PdoRecordWriter.h"

#include <algorithm>

#include "AccessStatus.h"
#include "WriteSequence.h"
#include "sdo/SdoAbort.h"

namespace halbrik {

namespace {

constexpr uint8_t kU8 = 1;
constexpr uint8_t kU32 = 4;
// COB-ID bits the 14 operations cannot follow: a 29-bit frame and an identifier above 11 bits.
constexpr uint32_t kCobIdBeyond11Bits = kCobIdExtended | 0x1FFFF800u;

bool IsValid(uint32_t cobId) { return (cobId & kCobIdNotValid) == 0; }

bool Has(const HalbrikPdoRecord& record, uint8_t subIndex) { return (record.has & HALBRIK_HAS_SUB(subIndex)) != 0; }

// Transmission type and event timer may change while the PDO is valid.
bool LiveSubIndex(uint8_t subIndex) { return subIndex == kSubTxType || subIndex == kSubEventTimer; }

Refusal CommunicationRefusal(uint8_t subIndex) {
    switch (subIndex) {
        case kSubTxType: return TxTypeStatus;
        case kSubEventTimer: return EventTimerStatus;
        default: return RefusedStatus;
    }
}

}  // namespace

PdoRecordWriter::PdoRecordWriter(sdo::IObjectAccess& access, uint8_t node, PdoType type, uint16_t number)
    : access_(access), node_(node), communication_(CommunicationIndex(type, number)),
      mapping_(MappingIndex(type, number)) {}

uint16_t PdoRecordWriter::Check(const HalbrikPdoRecord& record) {
    if (Has(record, kSubCobId) && (record.communication[kSubCobId] & kCobIdBeyond11Bits) != 0)
        return HALBRIK_RESTRICTED_COB_ID;
    for (uint8_t sub = kSubTxType; sub <= kHighestCommunicationSub; ++sub) {
        if (!Has(record, sub)) continue;
        const uint64_t limit = uint64_t{1} << (8 * CommunicationEntrySize(sub));
        if (record.communication[sub] < limit) continue;
        if (sub == kSubTxType) return HALBRIK_BAD_TX_TYPE;
        if (sub == kSubEventTimer) return HALBRIK_BAD_EVENT_TIMER;
        return HALBRIK_BAD_ARGUMENT;
    }
    if ((record.has & HALBRIK_HAS_MAPPING) != 0 && record.entries > kMappingSubIndices) return HALBRIK_BAD_ENTRY;
    return HALBRIK_OK;
}

uint16_t PdoRecordWriter::CheckHeld(const HalbrikPdoRecord& held) {
    if ((held.has & HALBRIK_HAS_MAPPING) != 0 && held.entriesRead > kMappingSubIndices) return HALBRIK_BAD_ARGUMENT;
    return HALBRIK_OK;
}

uint16_t PdoRecordWriter::Fail(const sdo::AccessResult& result, Refusal refused) {
    abortCode_ = AbortCodeOf(result);
    return StatusOf(result, refused);
}

uint16_t PdoRecordWriter::ReadOne(uint16_t index, uint8_t subIndex, uint32_t& value, Refusal refused) {
    const sdo::AccessResult r = access_.Read(node_, index, subIndex, value);
    return r.Ok() ? uint16_t{HALBRIK_OK} : Fail(r, refused);
}

uint16_t PdoRecordWriter::Write(const HalbrikPdoRecord& record, const HalbrikPdoRecord* held) {
    abortCode_ = 0;
    cobIdKnown_ = false;
    Plan plan;
    if (const uint16_t status = ReadPlan(record, held, plan); status != HALBRIK_OK) return status;
    return Carry(Steps(record, plan), plan.cobId);
}

uint16_t PdoRecordWriter::ReadCobId(uint32_t& cobId) {
    if (const uint16_t status = ReadOne(communication_, kSubCobId, cobId, PdoNumberStatus); status != HALBRIK_OK)
        return status;
    cobIdKnown_ = true;
    cobId_ = cobId;
    return HALBRIK_OK;
}

uint16_t PdoRecordWriter::ReadPlan(const HalbrikPdoRecord& record, const HalbrikPdoRecord* held, Plan& plan) {
    // Without what the caller read, the COB-ID comes first whatever the record changes: it also
    // tells whether the device has the record.
    if (held == nullptr) {
        if (const uint16_t status = ReadCobId(plan.cobId); status != HALBRIK_OK) return status;
    } else if (Has(*held, kSubCobId)) {
        plan.cobId = held->communication[kSubCobId];
        cobIdKnown_ = true;
        cobId_ = plan.cobId;
    }
    for (uint8_t sub = kSubTxType; sub <= kHighestCommunicationSub; ++sub) {
        if (!Has(record, sub)) continue;
        uint32_t now = 0;
        if (held != nullptr && Has(*held, sub)) {
            now = held->communication[sub];
        } else if (const uint16_t status = ReadOne(communication_, sub, now, RefusedStatus); status != HALBRIK_OK) {
            // A sub-index the device lacks cannot be given a value: refused before anything is written.
            return status;
        }
        if (now != record.communication[sub]) plan.communication.push_back({sub, record.communication[sub], now});
    }
    if ((record.has & HALBRIK_HAS_MAPPING) != 0) {
        if (const uint16_t status = ReadMapping(record, held, plan); status != HALBRIK_OK) return status;
    }
    // Whether the PDO is valid matters only when it is to get a new COB-ID or be made not valid
    // for a change: a transmission type or event timer alone goes to a valid PDO as it is.
    const bool onlyLive = !plan.remap && std::all_of(plan.communication.begin(), plan.communication.end(),
                                                     [](const Change& c) { return LiveSubIndex(c.subIndex); });
    if (!cobIdKnown_ && (Has(record, kSubCobId) || !onlyLive)) {
        if (const uint16_t status = ReadCobId(plan.cobId); status != HALBRIK_OK) return status;
    }
    plan.target = Has(record, kSubCobId) ? record.communication[kSubCobId] : plan.cobId;
    return HALBRIK_OK;
}

uint16_t PdoRecordWriter::ReadMapping(const HalbrikPdoRecord& record, const HalbrikPdoRecord* held, Plan& plan) {
    const bool heldMapping = held != nullptr && (held->has & HALBRIK_HAS_MAPPING) != 0;
    uint32_t inUse = 0;
    if (heldMapping) {
        inUse = held->entries;
    } else if (const uint16_t status = ReadOne(mapping_, 0, inUse, PdoNumberStatus); status != HALBRIK_OK) {
        return status;
    }
    // A count beyond the record's 64 sub-indices cannot be written back after a failure.
    if (inUse > kMappingSubIndices) return HALBRIK_BAD_ENTRY;
    plan.inUse = static_cast<uint8_t>(inUse);
    for (uint8_t sub = 1; sub <= record.entries; ++sub) {
        uint32_t now = 0;
        if (heldMapping && sub <= held->entriesRead) {
            now = held->mapping[sub - 1];
            if (now != record.mapping[sub - 1]) plan.entries.push_back({sub, record.mapping[sub - 1], now});
            continue;
        }
        const sdo::AccessResult r = access_.Read(node_, mapping_, sub, now);
        // The record ends before the entries asked for.
        if (r.outcome == sdo::Outcome::Aborted && r.abortCode == sdo::kNoSubIndex) {
            abortCode_ = r.abortCode;
            return HALBRIK_BAD_ENTRY;
        }
        if (!r.Ok()) return Fail(r, RefusedStatus);
        if (now != record.mapping[sub - 1]) plan.entries.push_back({sub, record.mapping[sub - 1], now});
    }
    plan.remap = plan.inUse != record.entries || !plan.entries.empty();
    return HALBRIK_OK;
}

std::vector<PdoRecordWriter::Step> PdoRecordWriter::Steps(const HalbrikPdoRecord& record, const Plan& plan) const {
    std::vector<Step> steps;
    const bool newCobId = plan.target != plan.cobId;
    const bool onlyLive = !plan.remap && !newCobId &&
                          std::all_of(plan.communication.begin(), plan.communication.end(),
                                      [](const Change& c) { return LiveSubIndex(c.subIndex); });
    uint32_t cobId = plan.cobId;
    if (!IsValid(plan.target) && newCobId) {
        steps.push_back({communication_, kSubCobId, plan.target, kU32, cobId, CobIdRefusal(plan.target)});
        cobId = plan.target;
    } else if (IsValid(cobId) && !onlyLive) {
        steps.push_back({communication_, kSubCobId, cobId | kCobIdNotValid, kU32, cobId, RefusedStatus});
        cobId |= kCobIdNotValid;
    }
    for (const Change& c : plan.communication)
        steps.push_back({communication_, c.subIndex, c.value, CommunicationEntrySize(c.subIndex), c.before,
                         CommunicationRefusal(c.subIndex)});
    if (plan.remap) {
        if (plan.inUse != 0) steps.push_back({mapping_, 0, 0, kU8, plan.inUse, MappingStatus});
        for (const Change& c : plan.entries) steps.push_back({mapping_, c.subIndex, c.value, kU32, c.before, MappingStatus});
        if (record.entries != 0) steps.push_back({mapping_, 0, record.entries, kU8, 0, MappingStatus});
    }
    if (IsValid(plan.target) && plan.target != cobId)
        steps.push_back({communication_, kSubCobId, plan.target, kU32, cobId, CobIdRefusal(plan.target)});
    return steps;
}

uint16_t PdoRecordWriter::Carry(const std::vector<Step>& steps, uint32_t cobIdRead) {
    WriteSequence writes(access_, node_);
    uint16_t status = HALBRIK_OK;
    for (const Step& step : steps) {
        const sdo::AccessResult r = writes.Write(step.index, step.subIndex, step.value, step.size, step.before);
        if (r.Ok()) continue;
        status = writes.Undo(Fail(r, step.refused));
        break;
    }
    cobId_ = writes.Holds(communication_, kSubCobId, cobIdRead);
    return status;
}

}  // namespace halbrik
