// The master in one slot for as long as a command runs: started at the command's start, with the
// slot's SDO time-out set, and shut down when it ends, on every path.
#pragma once

#include <cstdint>
#include <optional>

#include "cli/base/BusSettings.h"
#include "cli/base/Error.h"
#include "cli/base/ICliLibrary.h"

namespace cli {

class MasterSession {
public:
    // With `setSdoTimeout`, the slot's SDO time-out is set for the calls that work nodes directly;
    // without, the library need have only the 14 operations.
    MasterSession(ICliLibrary& library, const BusSettings& bus, bool setSdoTimeout);
    ~MasterSession();
    MasterSession(const MasterSession&) = delete;
    MasterSession& operator=(const MasterSession&) = delete;

    // Why the master cannot be used: it did not start, or refused the SDO time-out.
    const std::optional<Error>& Failure() const { return failure_; }
    bool Running() const { return !failure_; }

private:
    ICliLibrary& library_;
    BusSettings bus_;
    bool started_ = false;
    std::optional<Error> failure_;
};

}  // namespace cli
