/*
 * Renders the PDOs read from one node, either as a listing for people or as a JSON document. Both
 * forms unpack each 32-bit mapping entry into index, sub-index and bits, and look its name up by
 * the same key when names are wanted. A PDO whose detail could not be read shows its status in
 * place of the detail, so the others are still listed.
 */
#include "cli/report/ShowReport.h"
#include "cli/report/JsonText.h"

#include <nlohmann/json.hpp>

#include "cli/base/Hex.h"
#include "cli/base/MappingEntry.h"

namespace cli {

namespace {

// The bit length takes no part in the key: entry 0x60410010 (index 0x6041, sub 0, 16 bits) is
// looked up as 0x604100. The pointer leads into `names`, so it holds only while that map lives;
// null means no such object.
const std::string* NameOf(const ObjectNames& names, uint32_t entry) {
    const MappingEntry mapped = MappingEntry::Unpack(entry);
    if (auto found = names.find(uint32_t{mapped.index} << 8 | mapped.sub); found != names.end()) return &found->second;
    return nullptr;
}

// One PDO as the dialog's detail list shows it, each entry spelt out.
std::string PdoText(const ShownPdo& pdo, const char* kind, const ObjectNames& names, bool withNames) {
    std::string text = std::string(kind) + " " + Hex(pdo.cobId, kBareHex) + "\n";
    // With a nonzero status pdo.info is not used, and the text ends here.
    if (pdo.status != 0) return text + "  (detail not read: status " + std::to_string(pdo.status) + ")\n";
    text += "  Transmission Type: " + std::to_string(pdo.info.transmissionType) + "\n";
    text += "  Event Timer: " + std::to_string(pdo.info.eventTimer) + "\n";
    text += "  Mapping Data:\n";
    for (size_t i = 0; i < pdo.info.mapping.size(); ++i) {
        const uint32_t entry = pdo.info.mapping[i];
        const MappingEntry mapped = MappingEntry::Unpack(entry);
        // Entries are numbered from 1, as the mapping record's sub-indices are.
        text += "  Entry " + std::to_string(i + 1) + ": " + Hex(entry, {8, false}) + "  index " + Hex(mapped.index) + " sub " +
                std::to_string(mapped.sub) + ", " + std::to_string(mapped.bits) + " bits";
        if (withNames) {
            const std::string* name = NameOf(names, entry);
            text += name ? "  " + *name : std::string("  (not in the file)");
        }
        text += "\n";
    }
    return text;
}

}  // namespace

std::string ShowText(const ShowReading& reading, const ObjectNames& names, bool withNames) {
    // Nothing read, nothing to list: the error goes to standard error alone.
    if (reading.error && reading.pdos.empty()) return "";
    std::string text = "node " + std::to_string(reading.node) + "\n";
    // One pass per kind puts RxPDOs before TxPDOs whatever their order in the reading; within a
    // kind that order is kept.
    for (PdoKind kind : {PdoKind::Rx, PdoKind::Tx}) {
        const char* name = kind == PdoKind::Rx ? "RxPDO" : "TxPDO";
        for (const ShownPdo& pdo : reading.pdos)
            if (pdo.kind == kind) text += PdoText(pdo, name, names, withNames);
        if (kind == PdoKind::Rx ? reading.rxListFull : reading.txListFull)
            text += "(the library lists at most " + std::to_string(kListedAtMost) + " " + name +
                    "s; the node may have more, which dump reads)\n";
    }
    return text;
}

// Unlike ShowText, this gives a document even when an error left no PDOs: the arrays are then
// empty and the error is added.
std::string ShowJson(const ShowReading& reading, const ObjectNames& names, bool withNames) {
    nlohmann::ordered_json document;
    document["node"] = reading.node;
    // Created up front so that a node without PDOs of a kind shows an empty array rather than
    // lacking the key.
    document["rxpdos"] = nlohmann::ordered_json::array();
    document["txpdos"] = nlohmann::ordered_json::array();
    for (const ShownPdo& pdo : reading.pdos) {
        nlohmann::ordered_json p;
        p["cob_id"] = pdo.cobId;
        if (pdo.status != 0) {
            p["status"] = pdo.status;
        } else {
            p["tx_type"] = pdo.info.transmissionType;
            p["event_timer"] = pdo.info.eventTimer;
            p["mapping"] = nlohmann::ordered_json::array();
            for (uint32_t entry : pdo.info.mapping) {
                nlohmann::ordered_json e;
                const MappingEntry mapped = MappingEntry::Unpack(entry);
                e["index"] = mapped.index;
                e["sub"] = mapped.sub;
                e["bits"] = mapped.bits;
                // Without names the key is absent; with names, null marks an object the map does
                // not hold.
                if (withNames) {
                    const std::string* name = NameOf(names, entry);
                    e["name"] = name ? nlohmann::ordered_json(*name) : nlohmann::ordered_json(nullptr);
                }
                p["mapping"].push_back(e);
            }
        }
        document[pdo.kind == PdoKind::Rx ? "rxpdos" : "txpdos"].push_back(p);
    }
    // The library's lists hold at most 10: a full one may leave PDOs out.
    document["rxpdos_list_full"] = reading.rxListFull;
    document["txpdos_list_full"] = reading.txListFull;
    if (reading.error) PutError(document, *reading.error);
    return JsonText(document);
}

}  // namespace cli
