// One PDO given what a HalbrikPdoRecord names, by CiA 301's procedure, writing only what
// differs: made not valid first unless only the transmission type or event timer changes (a
// COB-ID that is to end not valid is written then, in one write with any new identifier), the
// other communication sub-indices, the mapping (sub-index 0 = 0, the differing entries, sub-index
// 0 = n), and the COB-ID that makes it valid last. A failure writes back what was written. Given
// what the caller has read of the record, it reads only what that leaves out and the procedure
// needs: the COB-ID only when it is to change or the PDO must be made not valid.
#pragma once

#include <cstdint>
#include <vector>

#include "HalbrikRecords.h"
#include "objects/PdoObjects.h"
#include "sdo/IObjectAccess.h"

namespace halbrik {

class PdoRecordWriter {
public:
    // `number` is 0-based: 0x1400 + number, 0x1800 + number.
    PdoRecordWriter(sdo::IObjectAccess& access, uint8_t node, PdoType type, uint16_t number);

    // The values the record asks for that no device could take, before anything is read: the
    // status, or HALBRIK_OK.
    static uint16_t Check(const HalbrikPdoRecord& record);
    // What a caller says it read: no more entries than a record has.
    static uint16_t CheckHeld(const HalbrikPdoRecord& held);
    // The library's status. The record must have passed Check, `held` (null, or what the caller
    // read of the device) CheckHeld.
    uint16_t Write(const HalbrikPdoRecord& record, const HalbrikPdoRecord* held = nullptr);

    // The device's abort code of the access that failed the write (not of a write-back), or 0.
    uint32_t AbortCode() const { return abortCode_; }
    // Whether the COB-ID was read, and what the device holds there as far as is known after the
    // write and any write-back.
    bool CobIdKnown() const { return cobIdKnown_; }
    uint32_t CobId() const { return cobId_; }

private:
    struct Change {
        uint8_t subIndex;
        uint32_t value;
        uint32_t before;
    };
    // What the device holds, against what the record asks for.
    struct Plan {
        uint32_t cobId = 0;                 // as read
        uint32_t target = 0;                // as it is to end
        std::vector<Change> communication;  // sub-indices 2 to 6 that differ, in order
        bool remap = false;
        uint8_t inUse = 0;                  // mapping sub-index 0 as read
        std::vector<Change> entries;        // mapping entries that differ, in order
    };

    uint16_t ReadPlan(const HalbrikPdoRecord& record, const HalbrikPdoRecord* held, Plan& plan);
    uint16_t ReadCobId(uint32_t& cobId);
    uint16_t ReadMapping(const HalbrikPdoRecord& record, const HalbrikPdoRecord* held, Plan& plan);
    // One write of the procedure, with the value it writes back and the status of its refusal.
    struct Step {
        uint16_t index;
        uint8_t subIndex;
        uint32_t value;
        uint8_t size;
        uint32_t before;
        uint16_t (*refused)(uint32_t);
    };
    std::vector<Step> Steps(const HalbrikPdoRecord& record, const Plan& plan) const;
    uint16_t Carry(const std::vector<Step>& steps, uint32_t cobIdRead);
    uint16_t Fail(const sdo::AccessResult& result, uint16_t (*refused)(uint32_t));
    uint16_t ReadOne(uint16_t index, uint8_t subIndex, uint32_t& value, uint16_t (*refused)(uint32_t));

    sdo::IObjectAccess& access_;
    uint8_t node_;
    uint16_t communication_;
    uint16_t mapping_;
    uint32_t abortCode_ = 0;
    bool cobIdKnown_ = false;
    uint32_t cobId_ = 0;
};

}  // namespace halbrik
