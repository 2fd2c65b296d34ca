/*
 * Prints the result of a network scan as a table with a closing count, or as JSON with one object
 * for each node that answered. A value the node did not give becomes "-" in the table and null in
 * the document, so a node's row and object keep their shape whatever it left out.
 */
#include "cli/report/ScanReport.h"
#include "cli/report/JsonText.h"

#include <nlohmann/json.hpp>

#include "cli/base/Hex.h"

namespace cli {

namespace {

using Json = nlohmann::ordered_json;

std::string Column(const std::optional<uint32_t>& value) { return value ? Hex(*value, {8}) : std::string("-"); }

// Pads but never cuts: a longer text pushes the following columns to the right.
std::string Padded(std::string text, size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

Json JsonOf(const std::optional<uint32_t>& value) { return value ? Json(*value) : Json(nullptr); }

}  // namespace

std::string ScanText(const ScanOutcome& outcome) {
    std::string text;
    if (!outcome.nodes.empty()) {
        text += "node  device type  vendor      product     revision    serial      name\n";
        for (const ScannedNode& node : outcome.nodes) {
            // Built by appending: GCC 12 warns falsely (-Wrestrict) on "literal" + string at -O2.
            const std::string id = std::to_string(node.node);
            // Right-aligns the ID under the four letters of "node": 12 gets two spaces. The
            // subtraction is unsigned, so the ID must have at most four digits.
            text.append(4 - id.size(), ' ');
            text += id;
            text += "  ";
            text += Padded(Column(node.deviceType), 13);
            // The order must match the heading; a width of 12 leaves two spaces after the ten
            // characters of 0x and eight digits.
            for (const auto* value : {&node.vendor, &node.product, &node.revision, &node.serial})
                text += Padded(Column(*value), 12);
            if (node.name) {
                text += '"';
                text += ShownName(*node.name);
                text += '"';
            } else {
                text += '-';
            }
            text += '\n';
        }
    }
    const size_t found = outcome.nodes.size();
    text += std::to_string(found) + (found == 1 ? " node answers" : " nodes answer") + " of " +
            std::to_string(outcome.asked) + " asked";
    if (outcome.interrupted) text += "; interrupted";
    return text + "\n";
}

std::string ScanJson(const ScanOutcome& outcome) {
    Json document;
    if (outcome.error) document["error"] = outcome.error->message;
    document["nodes"] = Json::array();
    for (const ScannedNode& node : outcome.nodes) {
        Json n;
        n["node"] = node.node;
        n["device_type"] = JsonOf(node.deviceType);
        n["vendor"] = JsonOf(node.vendor);
        n["product"] = JsonOf(node.product);
        n["revision"] = JsonOf(node.revision);
        n["serial"] = JsonOf(node.serial);
        n["name"] = node.name ? Json(ShownName(*node.name)) : Json(nullptr);
        document["nodes"].push_back(n);
    }
    // Present only when true; a missing key means the scan was not interrupted.
    if (outcome.interrupted) document["interrupted"] = true;
    return JsonText(document);
}

}  // namespace cli
