// The parts of apply's report that the machine's report is made of too; the report folder's own.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "cli/plan/Outcome.h"

namespace cli {

// A node's block of the text report; `label` in brackets after the node ID unless empty.
std::string NodeText(const NodeOutcome& node, bool dryRun, const std::string& label);
// The line that counts the nodes by result.
std::string SummaryText(const ApplyOutcome& outcome);
// A node's object of the JSON report.
nlohmann::ordered_json NodeJson(const NodeOutcome& node);
// The document's keys before "nodes": "ok", and "error" and "interrupted" where they apply.
nlohmann::ordered_json ApplyDocument(const ApplyOutcome& outcome);

}  // namespace cli
