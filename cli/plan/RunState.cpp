#include "cli/plan/RunState.h"

#include "cli/base/ICliLibrary.h"

namespace cli {

void RunState::Learn(const NodeOutcome& node) {
    if (!node.error) return;
    if (node.error->status == status::kBusUnavailable) busLost_ = true;
    if (node.error->kind == ErrorKind::Interrupted) interrupted_ = cutShort_ = true;
}

bool RunState::Interrupted() {
    if (!interrupted_ && console_.Interrupted()) interrupted_ = true;
    return interrupted_;
}

std::optional<Error> RunState::Stopped() {
    if (busLost_) return Error{ErrorKind::Library, "", status::kBusUnavailable, 0, "not worked: the bus was lost"};
    if (Interrupted()) {
        cutShort_ = true;
        return Error::Plain(ErrorKind::Interrupted, "", "not worked: interrupted");
    }
    return std::nullopt;
}

}  // namespace cli
