// What the nodes worked so far tell the run, shared by the jobs that work them at once: whether
// the bus was lost or the operator interrupted, so that no more is sent.
#pragma once

#include <atomic>
#include <optional>

#include "cli/base/Error.h"
#include "cli/base/IConsole.h"
#include "cli/plan/Outcome.h"

namespace cli {

class RunState {
public:
    explicit RunState(IConsole& console) : console_(console) {}
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    // A node's outcome, once it is worked; from any job's thread.
    void Learn(const NodeOutcome& node);
    bool BusLost() const { return busLost_; }
    // True once the operator interrupted, whether or not a node has failed of it yet.
    bool Interrupted();
    // Why a node not yet begun is not to be worked: the bus was lost, or an interruption.
    std::optional<Error> Stopped();
    // An interruption stopped some of the work: a node's step, or a node not begun.
    bool CutShort() const { return cutShort_; }

private:
    IConsole& console_;
    std::atomic<bool> busLost_{false};
    std::atomic<bool> interrupted_{false};
    std::atomic<bool> cutShort_{false};
};

}  // namespace cli
