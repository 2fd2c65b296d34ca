/*
 * Renders the PDO records read from one node either as DCF text or as a JSON document. The DCF
 * path builds a single string from front to back: file and device sections, the list of objects,
 * then for each PDO a communication record and a mapping record, each followed by its sub-indices.
 * Small helpers append one section apiece to that string, so the order of their calls is the order
 * of the file. The JSON path is the one that also carries the error of a reading cut short.
 * Identity values missing from the reading are left out of both.
 */
#include "cli/report/DumpReport.h"
#include "cli/report/JsonText.h"

#include <algorithm>
#include <iterator>

#include <nlohmann/json.hpp>

#include "cli/base/Hex.h"
#include "cli/dcf/PdoRange.h"

namespace cli {

namespace {

// A row does not hold its sub-index: its position in the table is the sub-index, so rows must stay
// in order without gaps.
struct SubEntry {
    const char* name;
    // Kept as text in the file's own hexadecimal form, since it is copied into the DataType line
    // unchanged.
    const char* dataType;
    const char* access;
};

// CiA 301's names and types of the communication record's sub-indices.
constexpr SubEntry kCommunicationSubs[] = {
    {"Highest sub-index supported", "0x0005", "const"},
    {"COB-ID", "0x0007", "rw"},
    {"Transmission type", "0x0005", "rw"},
    {"Inhibit time", "0x0006", "rw"},
    {"Compatibility entry", "0x0005", "rw"},
    {"Event timer", "0x0006", "rw"},
    {"SYNC start value", "0x0005", "rw"},
};

std::string Section(uint16_t index) { return Hex(index, kBareHex); }

// Index 0x1800 with sub 1 gives "1800sub1", the form in which a DCF names the section of a
// sub-index.
std::string SubSection(uint16_t index, unsigned sub) { return Hex(index, kBareHex) + "sub" + Hex(sub, kBareHex); }

void Variable(std::string& out, uint16_t index, unsigned sub, const std::string& name, const char* dataType,
              const char* access, const std::string& value) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + string at -O2.
    out += '[';
    out += SubSection(index, sub);
    out += "]\nParameterName=";
    out += name;
    out += '\n';
    out += "ObjectType=0x7\n";
    out += std::string("DataType=") + dataType + "\n";
    out += std::string("AccessType=") + access + "\n";
    out += "PDOMapping=0\n";
    out += "ParameterValue=" + value + "\n\n";
}

// A record's own section; its sub-indices follow as sections of their own.
void Record(std::string& out, uint16_t index, const std::string& name, size_t subs) {
    out += '[';
    out += Section(index);
    out += "]\nParameterName=";
    out += name;
    out += "\nObjectType=0x9\nSubNumber=";
    out += std::to_string(subs);
    out += "\n\n";
}

// Sub-index 0 of a multiplexed PDO marks it and counts nothing; it is named as what it marks.
std::string MappingCountName(uint8_t entries) {
    if (entries == dcf::kSourceMultiplexed) return "Number of mapped objects (SAM-MPDO)";
    if (entries == dcf::kDestinationMultiplexed) return "Number of mapped objects (DAM-MPDO)";
    return "Number of mapped objects";
}

// An empty count equals neither marker, so a PDO whose count was not read yields null and gets no
// "multiplexed" key in the JSON.
const char* MultiplexedName(const std::optional<uint8_t>& entries) {
    if (entries == dcf::kSourceMultiplexed) return "sam-mpdo";
    if (entries == dcf::kDestinationMultiplexed) return "dam-mpdo";
    return nullptr;
}

std::string KindName(PdoKind kind) { return kind == PdoKind::Rx ? "RPDO" : "TPDO"; }

}  // namespace

std::string CobIdValue(uint32_t cobId, uint8_t node) {
    constexpr uint32_t kBases[] = {0x180, 0x200, 0x280, 0x300, 0x380, 0x400, 0x480, 0x500};
    constexpr uint32_t kFlags = 0xE0000000u;  // not valid, no RTR, 29-bit
    const uint32_t id = cobId & ~kFlags;
    // The pre-defined identifiers have 11 bits, so a 29-bit one is written as a plain number even
    // if its value happens to match.
    if ((cobId & 0x20000000u) == 0) {
        // For node 5, 0x80000185 without its flags is 0x185, which is 0x180 + 5, and is written as
        // $NODEID+0x80000180; adding the node ID gives the same COB-ID back. The bases lie at
        // least 0x80 apart, so with node IDs up to 127 no more than one can match.
        for (uint32_t base : kBases)
            if (id == base + node) return "$NODEID+" + Hex((cobId & kFlags) | base);
    }
    return Hex(cobId);
}

std::string DumpDcf(const DumpReading& reading, const DumpContext& context) {
    std::string out;
    out += "[FileInfo]\n";
    out += "FileName=";
    out += context.fileName.empty() ? "node" + std::to_string(reading.node) + ".dcf" : context.fileName;
    out += '\n';
    out += "FileVersion=1\nFileRevision=0\nEDSVersion=4.0\n";
    out += "Description=PDO records read from node " + std::to_string(reading.node) + "\n";
    out += "CreatedBy=" + context.createdBy + "\n\n";
    out += "[DeviceInfo]\n";
    if (reading.vendorNumber) out += "VendorNumber=" + Hex(*reading.vendorNumber) + "\n";
    if (reading.productNumber) out += "ProductNumber=" + Hex(*reading.productNumber) + "\n";
    if (reading.revisionNumber) out += "RevisionNumber=" + Hex(*reading.revisionNumber) + "\n";
    out += "\n[DeviceComissioning]\n";
    out += "NodeID=" + std::to_string(reading.node) + "\n";
    out += "Baudrate=" + std::to_string(context.kbps) + "\n\n";

    std::vector<uint16_t> indices;
    for (const DumpedPdo& pdo : reading.pdos) indices.push_back(pdo.address.CommunicationIndex());
    for (const DumpedPdo& pdo : reading.pdos) indices.push_back(pdo.address.MappingIndex());
    // Gathering puts the communication indices before the mapping ones; sorting interleaves them,
    // so RPDO 1 and TPDO 1 are listed as 0x1400, 0x1600, 0x1800, 0x1A00.
    std::sort(indices.begin(), indices.end());
    out += "[OptionalObjects]\nSupportedObjects=" + std::to_string(indices.size()) + "\n";
    for (size_t i = 0; i < indices.size(); ++i) out += std::to_string(i + 1) + "=" + Hex(indices[i]) + "\n";
    out += "\n";

    for (const DumpedPdo& pdo : reading.pdos) {
        const std::string number = std::to_string(pdo.address.number);
        const uint16_t communication = pdo.address.CommunicationIndex();
        Record(out, communication, KindName(pdo.address.kind) + " communication parameter " + number,
               pdo.record.communication.size());
        for (const auto& [sub, value] : pdo.record.communication) {
            // The table ends at sub-index 6; a higher one has no name or type here, and looking it
            // up would read past the end.
            if (sub >= std::size(kCommunicationSubs)) continue;
            const SubEntry& entry = kCommunicationSubs[sub];
            const std::string text = sub == 1 ? CobIdValue(value, reading.node) : std::to_string(value);
            Variable(out, communication, sub, entry.name, entry.dataType, entry.access, text);
        }
        const uint16_t mapping = pdo.address.MappingIndex();
        // Counted from what the reading holds, not from the value of sub-index 0, which for a
        // multiplexed PDO is a marker: a count plus two mapped objects make 3.
        const size_t subs = (pdo.record.entries ? 1 : 0) + pdo.record.mapping.size();
        Record(out, mapping, KindName(pdo.address.kind) + " mapping parameter " + number, subs);
        if (pdo.record.entries)
            Variable(out, mapping, 0, MappingCountName(*pdo.record.entries), "0x0005", "rw",
                     std::to_string(*pdo.record.entries));
        // Sub-index 0 is the count, so the first mapped object, at position 0, is sub-index 1.
        for (size_t i = 0; i < pdo.record.mapping.size(); ++i)
            Variable(out, mapping, static_cast<unsigned>(i + 1), "Mapped object " + std::to_string(i + 1), "0x0007",
                     "rw", Hex(pdo.record.mapping[i]));
    }
    return out;
}

std::string DumpJson(const DumpReading& reading) {
    nlohmann::ordered_json document;
    document["node"] = reading.node;
    // Created as an object so that a node without any identity value prints {} and not null.
    nlohmann::ordered_json identity = nlohmann::ordered_json::object();
    if (reading.vendorNumber) identity["vendor"] = *reading.vendorNumber;
    if (reading.productNumber) identity["product"] = *reading.productNumber;
    if (reading.revisionNumber) identity["revision"] = *reading.revisionNumber;
    document["identity"] = identity;
    document["pdos"] = nlohmann::ordered_json::array();
    for (const DumpedPdo& pdo : reading.pdos) {
        nlohmann::ordered_json p;
        p["type"] = pdo.address.kind == PdoKind::Rx ? "rx" : "tx";
        p["number"] = pdo.address.number;
        p["communication_index"] = pdo.address.CommunicationIndex();
        nlohmann::ordered_json subs = nlohmann::ordered_json::object();
        for (const auto& [sub, value] : pdo.record.communication) subs[std::to_string(sub)] = value;
        p["communication"] = subs;
        p["mapping_index"] = pdo.address.MappingIndex();
        p["entries"] = pdo.record.entries ? nlohmann::ordered_json(*pdo.record.entries) : nlohmann::ordered_json(nullptr);
        p["mapping"] = pdo.record.mapping;
        if (const char* multiplexed = MultiplexedName(pdo.record.entries)) p["multiplexed"] = multiplexed;
        document["pdos"].push_back(p);
    }
    if (reading.error) PutError(document, *reading.error);
    return JsonText(document);
}

}  // namespace cli
