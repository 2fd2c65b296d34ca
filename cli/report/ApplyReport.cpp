#include "cli/report/ApplyReport.h"
#include "cli/report/JsonText.h"
#include "cli/report/NodeJson.h"

#include <variant>

#include <nlohmann/json.hpp>

#include "cli/base/Hex.h"
#include "cli/base/PdoAddress.h"

namespace cli {

namespace {

using Json = nlohmann::ordered_json;

// COB-IDs and mapping entries read best in hexadecimal, counts and times in decimal.
bool ShownInHex(ObjectAddress address) {
    const auto at = PdoRecordOf(address.index);
    if (!at) return false;
    return at->record == PdoRecordKind::Mapping ? address.sub != 0 : address.sub == 1;
}

Json JsonOf(const TypedValue& value) {
    return std::visit([](const auto& scalar) { return Json(scalar); }, value.Json());
}

// Strings in quotes, so that an empty one and spaces at either end show.
std::string Shown(const TypedValue& value, bool hex) {
    const TypeKind kind = KindOf(value.Type());
    const bool text = kind == TypeKind::VisibleString || kind == TypeKind::UnicodeString;
    return text ? std::string(1, '"').append(value.Text()).append(1, '"') : value.Text(hex);
}

std::string DoneText(const Change& change, bool dryRun) {
    if (dryRun) return change.writeOnly ? "  (write-only: always written)" : "";
    switch (change.done) {
        case Done::Yes: return "  done";
        case Done::No: return "  not done";
        case Done::Unknown: return change.writeOnly ? "  written (write-only: not read back)" : "  unknown";
    }
    return "";
}

std::string ChangeText(const Change& c, bool dryRun) {
    const bool hex = ShownInHex(c.address);
    std::string text = "  " + Hex(c.address.index) + " sub " + std::to_string(c.address.sub);
    if (!c.name.empty()) {
        text += " (";
        text += c.name;
        text += ')';
    }
    text += ": ";
    text += c.from ? Shown(*c.from, hex) : std::string("(write-only)");
    return text + " -> " + Shown(c.to, hex) + DoneText(c, dryRun) + "\n";
}

struct SkipReason {
    unsigned SkippedCounts::*count;
    const char* key;
    const char* one;   // the words after the count
    const char* many;
};

constexpr SkipReason kSkipReasons[] = {
    {&SkippedCounts::readOnly, "read-only", "read-only sub-index", "read-only sub-indices"},
    {&SkippedCounts::storeRestore, "store-restore", "store or restore sub-index (--store stores)",
     "store and restore sub-indices (--store stores)"},
    {&SkippedCounts::domain, "domain", "DOMAIN sub-index", "DOMAIN sub-indices"},
    {&SkippedCounts::programDownload, "program-download", "program download sub-index (0x1F50 to 0x1F5F)",
     "program download sub-indices (0x1F50 to 0x1F5F)"},
    {&SkippedCounts::multiplexedMapping, "multiplexed-mapping",
     "multiplexed PDO mapping (0xFE or 0xFF in the file's mapping sub-index 0)",
     "multiplexed PDO mappings (0xFE or 0xFF in the file's mapping sub-index 0)"},
};

std::string SkippedText(const SkippedCounts& skipped) {
    std::string text;
    for (const SkipReason& reason : kSkipReasons) {
        const unsigned count = skipped.*reason.count;
        if (count == 0) continue;
        text += (text.empty() ? "" : "; ") + std::to_string(count) + " " + (count == 1 ? reason.one : reason.many);
    }
    return text.empty() ? "" : "  left alone: " + text + "\n";
}

Json ChangeJson(const Change& c) {
    Json change;
    change["index"] = c.address.index;
    change["sub"] = c.address.sub;
    if (!c.name.empty()) change["name"] = c.name;
    change["type"] = NameOf(c.to.Type());
    change["from"] = c.from ? JsonOf(*c.from) : Json(nullptr);
    change["to"] = JsonOf(c.to);
    change["done"] = c.done == Done::Unknown ? Json(nullptr) : Json(c.done == Done::Yes);
    return change;
}

}  // namespace

std::string NodeText(const NodeOutcome& node, bool dryRun, const std::string& label) {
    std::string text = "node " + std::to_string(node.node) + (label.empty() ? "" : " (" + label + ")") + ": ";
    const std::string error = node.error ? node.error->message : std::string();
    switch (node.result) {
        case NodeResult::Unchanged: text += "unchanged, it holds the file"; break;
        case NodeResult::Changed: text += "changed, read back"; break;
        case NodeResult::WouldChange: text += "would change"; break;
        case NodeResult::Failed: text += "failed at " + (node.error ? node.error->step : "") + ": " + error; break;
        case NodeResult::NotWorked: text += error.empty() ? "not worked" : error; break;
    }
    text += "\n";
    for (const Change* c : node.Changes()) text += ChangeText(*c, dryRun);
    if (node.result != NodeResult::NotWorked) text += SkippedText(node.skipped);
    if (node.Partial()) text += "  partial: the node holds some of the file's changes and not others\n";
    return text;
}

std::string ApplyText(const ApplyOutcome& outcome) {
    std::string text;
    if (outcome.masterError) text += outcome.masterError->message + "\n";
    for (const NodeOutcome& node : outcome.nodes) text += NodeText(node, outcome.dryRun, "");
    return text + SummaryText(outcome);
}

std::string SummaryText(const ApplyOutcome& outcome) {
    size_t counts[5] = {};
    for (const NodeOutcome& node : outcome.nodes) ++counts[static_cast<size_t>(node.result)];
    std::string text = std::to_string(outcome.nodes.size()) + (outcome.nodes.size() == 1 ? " node: " : " nodes: ");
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
    Json document = ApplyDocument(outcome);
    document["nodes"] = Json::array();
    for (const NodeOutcome& node : outcome.nodes) document["nodes"].push_back(NodeJson(node));
    return JsonText(document);
}

nlohmann::ordered_json NodeJson(const NodeOutcome& node) {
    Json n;
    n["node"] = node.node;
    n["result"] = ResultName(node.result);
    n["changes"] = Json::array();
    for (const Change* c : node.Changes()) n["changes"].push_back(ChangeJson(*c));
    Json skipped = Json::object();
    for (const SkipReason& reason : kSkipReasons) skipped[reason.key] = node.skipped.*reason.count;
    n["skipped"] = skipped;
    n["partial"] = node.Partial();
    if (node.result == NodeResult::Failed || node.result == NodeResult::NotWorked) {
        if (node.error && !node.error->step.empty()) n["step"] = node.error->step;
        n["status"] = node.error && node.error->status ? Json(*node.error->status) : Json(nullptr);
        if (node.error && node.error->abortCode != 0) n["abort_code"] = node.error->abortCode;
        n["error"] = node.error ? node.error->message : std::string();
    }
    return n;
}

nlohmann::ordered_json ApplyDocument(const ApplyOutcome& outcome) {
    Json document;
    document["ok"] = outcome.Ok();
    if (outcome.masterError) document["error"] = outcome.masterError->message;
    if (outcome.interrupted) document["interrupted"] = true;
    return document;
}

}  // namespace cli
