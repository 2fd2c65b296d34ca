#include "cli/plan/Outcome.h"

namespace cli {

const char* ResultName(NodeResult result) {
    switch (result) {
        case NodeResult::Unchanged: return "unchanged";
        case NodeResult::Changed: return "changed";
        case NodeResult::WouldChange: return "would-change";
        case NodeResult::Failed: return "failed";
        case NodeResult::NotWorked: return "not-worked";
    }
    return "failed";
}

std::vector<const Change*> NodeOutcome::Changes() const {
    std::vector<const Change*> all;
    for (const Change& c : objects) all.push_back(&c);
    for (const PdoChanges& pdo : pdos)
        for (const Change& c : pdo.changes) all.push_back(&c);
    return all;
}

bool NodeOutcome::Partial() const {
    // A node that holds the file holds every change; a write-only one is not read back.
    if (result != NodeResult::Failed) return false;
    bool some = false;
    bool notAll = false;
    for (const Change* c : Changes()) {
        some = some || c->done != Done::No;
        notAll = notAll || c->done != Done::Yes;
    }
    return some && notAll;
}

}  // namespace cli
