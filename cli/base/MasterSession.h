// The master in one slot for as long as a command runs: started at the command's start, shut
// down when it ends, on every path.
#pragma once

#include <cstdint>
#include <string>

#include "cli/base/ICliLibrary.h"

namespace cli {

class MasterSession {
public:
    MasterSession(ICliLibrary& library, uint8_t slot, uint8_t baudCode);
    ~MasterSession();
    MasterSession(const MasterSession&) = delete;
    MasterSession& operator=(const MasterSession&) = delete;

    uint16_t Status() const { return status_; }
    bool Running() const { return status_ == status::kOk; }
    // "the master in slot 0 did not start: HALBRIK_BUS_UNAVAILABLE (29), ...".
    std::string Failure() const;
    // Adds a node with the bit-timing factor of the master's rate.
    uint16_t AddNode(uint8_t node, uint16_t sdoTimeoutMs);

private:
    ICliLibrary& library_;
    uint8_t slot_;
    uint8_t baudCode_;
    uint16_t status_;
};

// The bit-rate code of a rate in kbit/s, or 0xFF for a rate the master does not run at.
uint8_t BaudCodeOf(unsigned kbps);

// "HALBRIK_NO_ANSWER (7): the node did not answer within the SDO time-out", with the abort
// code where the device gave one.
std::string Describe(uint16_t status, uint32_t abortCode = 0);

}  // namespace cli
