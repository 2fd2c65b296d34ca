// How a failed object access becomes the library's status.
#pragma once

#include <cstdint>

#include "sdo/IObjectAccess.h"

namespace halbrik {

// An abort code the operation has no status of its own for.
uint16_t RefusedStatus(uint32_t abortCode);
// The abort codes a mapping write answers with.
uint16_t MappingStatus(uint32_t abortCode);
using Refusal = uint16_t (*)(uint32_t abortCode);
// How a refused write of `cobId` to a COB-ID entry is told: "invalid value" is a restricted COB-ID
// only when the identifier is one (reserved by CANopen, or wider than 11 bits); for any other the
// device refuses for a reason of its own (such as an empty mapping), as for other refusals.
Refusal CobIdRefusal(uint32_t cobId);
uint16_t TxTypeStatus(uint32_t abortCode);
uint16_t EventTimerStatus(uint32_t abortCode);
// A read of a PDO record the device does not have.
uint16_t PdoNumberStatus(uint32_t abortCode);

// Silence, a broken protocol or a lost bus first; then the abort code through `refused`. A
// refusal because of the device's state has its own status whatever the operation.
uint16_t StatusOf(const sdo::AccessResult& result, uint16_t (*refused)(uint32_t) = RefusedStatus);

// The device's abort code in a result, 0 when it gave none (silence, a broken answer, a lost bus).
uint32_t AbortCodeOf(const sdo::AccessResult& result);
// The same, and for a broken answer the code the master ended the transfer with.
uint32_t TransferAbortCodeOf(const sdo::AccessResult& result);

}  // namespace halbrik
