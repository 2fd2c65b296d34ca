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

}  // namespace cli
