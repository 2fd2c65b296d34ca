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

}  // namespace cli
