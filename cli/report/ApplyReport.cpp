#include "cli/report/ApplyReport.h"

#include <nlohmann/json.hpp>

#include "cli/base/Hex.h"
#include "cli/base/PdoRecord.h"

namespace cli {

namespace {

// COB-IDs and mapping entries read best in hexadecimal, counts and times in decimal.
bool ShownInHex(uint16_t index, uint8_t sub) {
    return IsMappingRecord(index) ? sub != 0 : sub == 1;
}

std::string Value(uint16_t index, uint8_t sub, uint32_t value) {
    return ShownInHex(index, sub) ? Hex(value) : std::to_string(value);
}

std::string DoneText(const Change& change, bool dryRun) {
    if (dryRun) return "";
    if (!change.done) return "  unknown";
    return *change.done ? "  done" : "  not done";
}

}  // namespace

std::string ApplyText(const ApplyOutcome& outcome) {
    std::string text;
    if (!outcome.masterError.empty()) text += outcome.masterError + "\n";
    size_t counts[5] = {};
    for (const NodeOutcome& node : outcome.nodes) {
        ++counts[static_cast<size_t>(node.result)];
        text += "node " + std::to_string(node.node) + ": ";
        switch (node.result) {
            case NodeResult::Unchanged: text += "unchanged, it holds the file"; break;
            case NodeResult::Changed: text += "changed, read back"; break;
            case NodeResult::WouldChange: text += "would change"; break;
            case NodeResult::Failed: text += "failed at " + node.step + ": " + node.error; break;
            case NodeResult::NotWorked: text += node.error.empty() ? "not worked" : node.error; break;
        }
        text += "\n";
        for (const Change& c : node.changes) {
            text += "  " + Hex(c.index) + " sub " + std::to_string(c.sub) + ": " +
                    (c.from ? Value(c.index, c.sub, *c.from) : std::string("(none)")) + " -> " +
                    Value(c.index, c.sub, c.to) + DoneText(c, outcome.dryRun) + "\n";
        }
        if (node.partial) text += "  partial: the node holds some of the file's changes and not others\n";
    }
    text += std::to_string(outcome.nodes.size()) + (outcome.nodes.size() == 1 ? " node: " : " nodes: ");
    if (outcome.dryRun) {
        text += std::to_string(counts[static_cast<size_t>(NodeResult::WouldChange)]) + " would change, " +
                std::to_string(counts[static_cast<size_t>(NodeResult::Unchanged)]) + " unchanged, ";
    } else {
        text += std::to_string(counts[static_cast<size_t>(NodeResult::Changed)]) + " changed, " +
                std::to_string(counts[static_cast<size_t>(NodeResult::Unchanged)]) + " unchanged, ";
    }
    text += std::to_string(counts[static_cast<size_t>(NodeResult::Failed)]) + " failed, " +
            std::to_string(counts[static_cast<size_t>(NodeResult::NotWorked)]) + " not worked";
    if (outcome.interrupted) text += "; interrupted";
    return text + "\n";
}

std::string ApplyJson(const ApplyOutcome& outcome) {
    nlohmann::ordered_json document;
    document["ok"] = outcome.Ok();
    if (!outcome.masterError.empty()) document["error"] = outcome.masterError;
    if (outcome.interrupted) document["interrupted"] = true;
    document["nodes"] = nlohmann::ordered_json::array();
    for (const NodeOutcome& node : outcome.nodes) {
        nlohmann::ordered_json n;
        n["node"] = node.node;
        n["result"] = ResultName(node.result);
        n["changes"] = nlohmann::ordered_json::array();
        for (const Change& c : node.changes) {
            nlohmann::ordered_json change;
            change["index"] = c.index;
            change["sub"] = c.sub;
            change["from"] = c.from ? nlohmann::ordered_json(*c.from) : nlohmann::ordered_json(nullptr);
            change["to"] = c.to;
            change["done"] = c.done ? nlohmann::ordered_json(*c.done) : nlohmann::ordered_json(nullptr);
            n["changes"].push_back(change);
        }
        n["partial"] = node.partial;
        if (node.result == NodeResult::Failed || node.result == NodeResult::NotWorked) {
            if (!node.step.empty()) n["step"] = node.step;
            n["status"] = node.status ? nlohmann::ordered_json(*node.status) : nlohmann::ordered_json(nullptr);
            n["error"] = node.error;
        }
        document["nodes"].push_back(n);
    }
    return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace cli
