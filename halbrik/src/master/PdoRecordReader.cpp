#include "PdoRecordReader.h"

#include <algorithm>

#include "AccessStatus.h"
#include "sdo/SdoAbort.h"

namespace halbrik {

namespace {

bool Lacks(const sdo::AccessResult& result) {
    return result.outcome == sdo::Outcome::Aborted && result.abortCode == sdo::kNoSubIndex;
}

}  // namespace

PdoRecordReader::PdoRecordReader(sdo::IObjectAccess& access, uint8_t node, PdoType type, uint16_t number)
    : access_(access), node_(node), communication_(CommunicationIndex(type, number)),
      mapping_(MappingIndex(type, number)) {}

uint16_t PdoRecordReader::Fail(const sdo::AccessResult& result, uint16_t (*refused)(uint32_t)) {
    abortCode_ = AbortCodeOf(result);
    return StatusOf(result, refused);
}

uint16_t PdoRecordReader::Read(uint16_t want, uint8_t entriesAtLeast, HalbrikPdoRecord& record) {
    record = {};
    abortCode_ = 0;
    if (const uint16_t status = ReadCommunication(want, record); status != HALBRIK_OK) return status;
    if ((want & HALBRIK_HAS_MAPPING) == 0) return HALBRIK_OK;
    return ReadMapping(entriesAtLeast, record);
}

uint16_t PdoRecordReader::ReadCommunication(uint16_t want, HalbrikPdoRecord& record) {
    for (uint8_t sub = 0; sub <= kHighestCommunicationSub; ++sub) {
        if ((want & HALBRIK_HAS_SUB(sub)) == 0) continue;
        uint32_t value = 0;
        const sdo::AccessResult r = access_.Read(node_, communication_, sub, value);
        // Only the COB-ID is mandatory in every record.
        if (sub != kSubCobId && Lacks(r)) continue;
        if (!r.Ok()) return Fail(r, PdoNumberStatus);
        record.communication[sub] = value;
        record.has = static_cast<uint16_t>(record.has | HALBRIK_HAS_SUB(sub));
    }
    return HALBRIK_OK;
}

uint16_t PdoRecordReader::ReadMapping(uint8_t entriesAtLeast, HalbrikPdoRecord& record) {
    uint32_t inUse = 0;
    if (const sdo::AccessResult r = access_.Read(node_, mapping_, 0, inUse); !r.Ok())
        return Fail(r, PdoNumberStatus);
    record.entries = static_cast<uint8_t>(inUse);
    // 0xFE and 0xFF mark a multiplexed PDO (SAM-MPDO, DAM-MPDO): they count no entries.
    if (inUse == kSourceMultiplexed || inUse == kDestinationMultiplexed) {
        record.has = static_cast<uint16_t>(record.has | HALBRIK_HAS_MAPPING);
        return HALBRIK_OK;
    }
    // The caller's record holds 64 entries, as many as a mapping record has.
    if (inUse > kMappingSubIndices) {
        record.entries = 0;
        return HALBRIK_BAD_ENTRY;
    }
    const uint8_t last = std::min(std::max(record.entries, entriesAtLeast), kMappingSubIndices);
    for (uint8_t sub = 1; sub <= last; ++sub) {
        uint32_t value = 0;
        const sdo::AccessResult r = access_.Read(node_, mapping_, sub, value);
        // Past the entries in use, a record may simply have no more sub-indices.
        if (sub > record.entries && Lacks(r)) break;
        if (!r.Ok()) return Fail(r, RefusedStatus);
        record.mapping[sub - 1] = value;
        record.entriesRead = sub;
    }
    record.has = static_cast<uint16_t>(record.has | HALBRIK_HAS_MAPPING);
    return HALBRIK_OK;
}

}  // namespace halbrik
