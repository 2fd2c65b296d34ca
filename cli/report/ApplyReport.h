// The apply run's report: a block per node and a summary line for people, or one JSON document.
#pragma once

#include <string>

#include "cli/plan/Outcome.h"

namespace cli {

std::string ApplyText(const ApplyOutcome& outcome);
std::string ApplyJson(const ApplyOutcome& outcome);

}  // namespace cli
