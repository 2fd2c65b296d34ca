// Runs a command's transfers with the master started and the slot's SDO time-out set for them;
// a master that does not start, or a time-out the library refuses, fails the command (exit 1).
#pragma once

#include "cli/base/IConsole.h"
#include "cli/base/ICliLibrary.h"
#include "cli/base/MasterSession.h"
#include "cli/commands/Cli.h"
#include "cli/commands/Invocation.h"

namespace cli {

template <typename Work>
int WithTransfers(const Invocation& inv, ICliLibrary& library, IConsole& console, Work work) {
    MasterSession master(library, inv.slot, inv.baudCode);
    if (!master.Running()) {
        console.Err("orvandel-cli: " + master.Failure() + "\n");
        return exit_status::kFailed;
    }
    if (const uint16_t status = library.SetSdoTimeout(inv.slot, inv.sdoTimeoutMs); status != status::kOk) {
        console.Err("orvandel-cli: the SDO time-out was not set: " + Describe(status) + "\n");
        return exit_status::kFailed;
    }
    return work();
}

}  // namespace cli
