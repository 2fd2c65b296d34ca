// The library's statuses by name and in a sentence, for reports.
#pragma once

#include <cstdint>
#include <string>

namespace cli {

// "HALBRIK_NO_ANSWER", or "status 40" for one the library's header does not list.
std::string StatusName(uint16_t status);
// "the node did not answer within the SDO time-out".
std::string StatusText(uint16_t status);
// "0x06090011 (sub-index does not exist)".
std::string AbortText(uint32_t abortCode);
// "HALBRIK_NO_ANSWER (7): the node did not answer within the SDO time-out", with the abort
// code where the device gave one.
std::string Describe(uint16_t status, uint32_t abortCode = 0);

}  // namespace cli
