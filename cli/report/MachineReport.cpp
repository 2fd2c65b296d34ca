/*
 * Puts project names and DCF names onto the per-node results of a machine-wide apply or check, as
 * text or JSON. Each public function combines the shared pieces of the apply report with labels
 * looked up by node ID. Text is the header, the node blocks, then the summary; JSON starts from
 * the apply document and gains the project's keys before the nodes. A check adds its three lists
 * of node IDs and a verdict.
 */
#include "cli/report/MachineReport.h"
#include "cli/report/JsonText.h"

#include <vector>

#include "cli/report/NodeJson.h"

namespace cli {

namespace {

using Json = nlohmann::ordered_json;

std::string Header(const MachineLabels& labels) {
    std::string text = "project " + labels.project + ", net " + std::to_string(labels.net);
    if (!labels.netName.empty()) text += " (" + labels.netName + ")";
    return text + "\n";
}

// A node the project does not label gets an empty string, which makes NodeText leave out the
// brackets; a node without a name shows its DCF alone.
std::string Label(const MachineLabels& labels, uint8_t node) {
    const auto found = labels.nodes.find(node);
    if (found == labels.nodes.end()) return "";
    return found->second.name.empty() ? found->second.dcf : found->second.name + ", " + found->second.dcf;
}

std::string NodeBlocks(const ApplyOutcome& outcome, const MachineLabels& labels) {
    std::string text;
    if (outcome.masterError) text += outcome.masterError->message + "\n";
    for (const NodeOutcome& node : outcome.nodes) text += NodeText(node, outcome.dryRun, Label(labels, node.node));
    return text;
}

Json NodeObjects(const ApplyOutcome& outcome, const MachineLabels& labels) {
    Json nodes = Json::array();
    for (const NodeOutcome& node : outcome.nodes) {
        Json n = NodeJson(node);
        const auto found = labels.nodes.find(node.node);
        n["name"] = found == labels.nodes.end() || found->second.name.empty() ? Json(nullptr) : Json(found->second.name);
        n["dcf"] = found == labels.nodes.end() ? Json(nullptr) : Json(found->second.dcf);
        nodes.push_back(n);
    }
    return nodes;
}

// Works on a copy of the head, whose keys come first since ordered_json keeps insertion order;
// callers add "nodes" afterwards for the same reason.
Json Document(const Json& head, const MachineLabels& labels) {
    Json document = head;
    document["project"] = labels.project;
    document["net"] = labels.net;
    document["net_name"] = labels.netName;
    return document;
}

std::string Ids(const std::vector<uint8_t>& ids) {
    if (ids.empty()) return "none";
    std::string text;
    for (uint8_t id : ids) text += (text.empty() ? "" : ", ") + std::to_string(id);
    return text;
}

}  // namespace

std::string MachineApplyText(const ApplyOutcome& outcome, const MachineLabels& labels) {
    return Header(labels) + NodeBlocks(outcome, labels) + SummaryText(outcome);
}

std::string MachineApplyJson(const ApplyOutcome& outcome, const MachineLabels& labels) {
    Json document = Document(ApplyDocument(outcome), labels);
    document["nodes"] = NodeObjects(outcome, labels);
    return JsonText(document);
}

std::string MachineCheckText(const MachineCheck& check, const MachineLabels& labels) {
    std::string text = Header(labels) + NodeBlocks(check.nodes, labels);
    for (uint8_t id : check.unexpected) text += "node " + std::to_string(id) + ": unexpected: it answers, and the project has no such node present\n";
    text += SummaryText(check.nodes);
    text += "missing: " + Ids(check.missing) + "; unexpected: " + Ids(check.unexpected) +
            "; wrong device: " + Ids(check.wrongDevice) + "\n";
    // An interrupted check may not have covered the whole machine, so its lists are printed but no
    // verdict follows.
    if (check.nodes.interrupted) return text;
    return text + (check.Ok() ? "the machine is as the project says\n" : "the machine differs from the project\n");
}

std::string MachineCheckJson(const MachineCheck& check, const MachineLabels& labels) {
    Json head = ApplyDocument(check.nodes);
    // Overwrites the "ok" from ApplyDocument with the check's own verdict; assigning to an
    // existing key keeps its place in the document.
    head["ok"] = check.Ok();
    Json document = Document(head, labels);
    document["nodes"] = NodeObjects(check.nodes, labels);
    document["missing"] = check.missing;
    document["unexpected"] = check.unexpected;
    document["wrong_device"] = check.wrongDevice;
    return JsonText(document);
}

}  // namespace cli
