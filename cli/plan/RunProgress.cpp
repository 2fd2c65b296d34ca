#include "cli/plan/RunProgress.h"

namespace cli {

namespace {

// A line of at most this many nodes under way, so that it fits a terminal with many jobs.
constexpr size_t kNodesShown = 6;

}  // namespace

void RunProgress::Step(uint8_t node, const std::string& step) {
    std::lock_guard lock(mutex_);
    underWay_[node] = step;
    Show();
}

void RunProgress::Done(uint8_t node) {
    std::lock_guard lock(mutex_);
    underWay_.erase(node);
    ++done_;
    Show();
}

void RunProgress::Clear() {
    std::lock_guard lock(mutex_);
    console_.Progress("");
}

void RunProgress::Show() {
    std::string line = std::to_string(done_) + " of " + std::to_string(total_) + (total_ == 1 ? " node" : " nodes") +
                       " done";
    size_t shown = 0;
    for (const auto& [node, step] : underWay_) {
        if (shown == kNodesShown) {
            line += ", ...";
            break;
        }
        line += (shown++ == 0 ? "; under way: " : ", ") + std::to_string(node) + " (" + step + ")";
    }
    console_.Progress(line);
}

}  // namespace cli
