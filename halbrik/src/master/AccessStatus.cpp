/*
 * Sorts the outcome of an object access into a status: StatusOf settles whatever is not an abort
 * itself and hands an abort's code to a function chosen by the operation, which knows what that
 * code means for the entry written.
 */
#include "AccessStatus.h"

#include "Halbrik.h"
#include "objects/PdoObjects.h"
#include "sdo/SdoAbort.h"

namespace halbrik {

// Takes the code and ignores it, to have the signature StatusOf calls.
uint16_t RefusedStatus(uint32_t /*abortCode*/) { return HALBRIK_DEVICE_REFUSED; }

uint16_t MappingStatus(uint32_t abortCode) {
    switch (abortCode) {
        case sdo::kNoObject:
        case sdo::kNoSubIndex: return HALBRIK_NO_SUCH_OBJECT;
        case sdo::kNotMappable: return HALBRIK_NOT_MAPPABLE;
        case sdo::kLengthExceeded: return HALBRIK_MAPPING_TOO_LONG;
        case sdo::kIncompatible: return HALBRIK_ENTRIES_NOT_WRITTEN;
        case sdo::kValueTooHigh: return HALBRIK_BAD_ENTRY;
        default: return HALBRIK_DEVICE_REFUSED;
    }
}

namespace {

uint16_t RestrictedCobIdStatus(uint32_t abortCode) {
    return abortCode == sdo::kInvalidValue ? HALBRIK_RESTRICTED_COB_ID : HALBRIK_DEVICE_REFUSED;
}

}  // namespace

Refusal CobIdRefusal(uint32_t cobId) {
    // The two flag bits are taken off first, so that a not-valid COB-ID is judged by its
    // identifier; any other bit above the mask, as in 0x800, counts as too wide.
    const bool restricted = (cobId & ~(kCobIdNotValid | kCobIdNoRtr)) > kCobIdMask ||
                            IsRestrictedCobId(cobId & kCobIdMask);
    return restricted ? RestrictedCobIdStatus : RefusedStatus;
}

uint16_t TxTypeStatus(uint32_t abortCode) {
    return abortCode == sdo::kInvalidValue ? HALBRIK_BAD_TX_TYPE : HALBRIK_DEVICE_REFUSED;
}

uint16_t EventTimerStatus(uint32_t abortCode) {
    return abortCode == sdo::kValueTooHigh ? HALBRIK_BAD_EVENT_TIMER : HALBRIK_DEVICE_REFUSED;
}

uint16_t PdoNumberStatus(uint32_t abortCode) {
    return abortCode == sdo::kNoObject ? HALBRIK_BAD_PDO_NUMBER : HALBRIK_DEVICE_REFUSED;
}

uint16_t StatusOf(const sdo::AccessResult& result, uint16_t (*refused)(uint32_t)) {
    switch (result.outcome) {
        case sdo::Outcome::Ok: return HALBRIK_OK;
        case sdo::Outcome::NoAnswer:
        case sdo::Outcome::NotSent: return HALBRIK_NO_ANSWER;
        case sdo::Outcome::ProtocolError: return HALBRIK_PROTOCOL_ERROR;
        case sdo::Outcome::BusDown: return HALBRIK_BUS_UNAVAILABLE;
        case sdo::Outcome::Aborted: break;
    }
    // Tested before `refused` runs, as those functions would turn this code into a plain refusal.
    if (result.abortCode == sdo::kDeviceState) return HALBRIK_WRONG_DEVICE_STATE;
    return refused(result.abortCode);
}

uint32_t AbortCodeOf(const sdo::AccessResult& result) {
    return result.outcome == sdo::Outcome::Aborted ? result.abortCode : 0;
}

uint32_t TransferAbortCodeOf(const sdo::AccessResult& result) {
    return result.outcome == sdo::Outcome::ProtocolError ? result.abortCode : AbortCodeOf(result);
}

}  // namespace halbrik
