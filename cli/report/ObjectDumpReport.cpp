/*
 * Writes the values read from a node back into the layout of its EDS, or lists them as JSON. The
 * DCF is made in two passes. The first sorts the values into those whose sub-index has a section
 * of its own, keyed by that section's starting line, and those stored compactly. The second copies
 * the sections, putting ParameterValue in on the way, then appends sections for the compact values
 * and the node's commissioning data. Both forms look up the address of each value with at(), which
 * throws if the EDS lacks it, so reading and EDS must belong together.
 */
#include "cli/report/ObjectDumpReport.h"
#include "cli/report/JsonText.h"

#include <map>
#include <set>
#include <variant>

#include <nlohmann/json.hpp>

#include "cli/base/Hex.h"
#include "cli/base/PdoAddress.h"

namespace cli {

namespace {

using Json = nlohmann::ordered_json;

// A value as the DCF writes it for this node.
std::string FileValue(const dcf::FileSubIndex& sub, const TypedValue& value, uint8_t node) {
    const auto pdo = PdoRecordOf(sub.address.index);
    const bool communication = pdo && pdo->record == PdoRecordKind::Communication;
    // A COB-ID is settled first, so it takes the form of the PDO dump even where the EDS spells
    // its default otherwise.
    if (communication && sub.address.sub == 1 && value.Bits())
        return CobIdValue(static_cast<uint32_t>(*value.Bits()), node);
    // With a DefaultValue of $NODEID+0x200 on node 5, a reading of 0x205 keeps the text
    // $NODEID+0x200; 0x206 does not match and goes on to be written as a value of its own.
    if (sub.preset && sub.preset->PlusNodeId() && sub.defaultValue) {
        const auto preset = sub.preset->For(node);
        if (const auto* taken = std::get_if<TypedValue>(&preset); taken && *taken == value) return sub.defaultValue->text;
    }
    // Hexadecimal where the EDS writes the default so, and for mapping entries.
    const bool mappingEntry = pdo && pdo->record == PdoRecordKind::Mapping && sub.address.sub != 0;
    const bool hexDefault = sub.defaultValue && sub.defaultValue->text.size() > 1 && sub.defaultValue->text[0] == '0' &&
                            (sub.defaultValue->text[1] == 'x' || sub.defaultValue->text[1] == 'X');
    return value.FileForm(mappingEntry || hexDefault);
}

void Key(std::string& out, const std::string& name, const std::string& value) {
    out += name;
    out += '=';
    out += value;
    out += '\n';
}

// The sub-indices of a compact array or record point at the section of the whole object, where a
// single ParameterValue could not stand for them all. A "sub" in the section name, or an object
// that is neither array nor record, means the section belongs to this one sub-index.
bool IsOwnSection(const dcf::IniSection& section, const dcf::FileSubIndex& sub) {
    const bool subSection = section.lowerName.find("sub") != std::string::npos;
    return subSection || (sub.objectType != dcf::object_type::kArray && sub.objectType != dcf::object_type::kRecord);
}

}  // namespace

std::string ObjectDumpDcf(const ObjectDumpReading& reading, const dcf::DeviceFile& eds, const DumpContext& context) {
    // Which section takes each sub-index's ParameterValue: by the line it starts at.
    std::map<int, std::string> valueAt;   // a value read
    std::set<int> unreadAt;               // a sub-index the device did not give
    // The pointers refer to entries of eds.subIndices, so the EDS must stay unchanged until the
    // last loop has used them.
    std::vector<std::pair<const dcf::FileSubIndex*, std::string>> compact;
    std::map<int, const dcf::IniSection*> byLine;
    for (const dcf::IniSection& section : eds.sections) byLine[section.line] = &section;
    auto own = [&](const dcf::FileSubIndex& sub) {
        const auto section = byLine.find(sub.line);
        return section != byLine.end() && IsOwnSection(*section->second, sub);
    };
    for (const auto& [address, value] : reading.values) {
        const dcf::FileSubIndex& sub = eds.subIndices.at(address);
        const std::string text = FileValue(sub, value, reading.node);
        if (own(sub)) valueAt[sub.line] = text;
        else compact.emplace_back(&sub, text);
    }
    for (const Unread& unread : reading.unread)
        if (const dcf::FileSubIndex& sub = eds.subIndices.at(unread.address); own(sub)) unreadAt.insert(sub.line);

    std::string out;
    for (const dcf::IniSection& section : eds.sections) {
        // Left out here because the section is written anew at the end with this node's ID and bit
        // rate; copying it would give the file two.
        if (section.lowerName == "devicecomissioning") continue;
        out += '[';
        out += section.name;
        out += "]\n";
        const auto value = valueAt.find(section.line);
        const bool unread = unreadAt.count(section.line) != 0;
        bool given = false;
        for (const dcf::IniKey& key : section.keys) {
            // A value read replaces the first ParameterValue and drops repeats. A sub-index the
            // device did not give loses its line, so that a value from the EDS is not taken for
            // the node's. In a section with neither, the line is copied.
            if (key.name == "parametervalue") {
                if (value != valueAt.end() && !given) Key(out, key.spelled, value->second);
                if (value == valueAt.end() && !unread) Key(out, key.spelled, key.value);
                given = true;
                continue;
            }
            Key(out, key.spelled, key.value);
        }
        // Covers a section that had no ParameterValue line to replace.
        if (value != valueAt.end() && !given) Key(out, "ParameterValue", value->second);
        out += '\n';
    }
    for (const auto& [sub, text] : compact) {
        out += '[';
        out += Hex(sub->address.index, kBareHex);
        out += "sub";
        out += Hex(sub->address.sub, kBareHex);
        out += "]\n";
        if (!sub->name.empty()) Key(out, "ParameterName", sub->name);
        Key(out, "ObjectType", "0x7");
        Key(out, "DataType", Hex(static_cast<uint16_t>(*sub->dataType), {4}));
        if (sub->accessKey) Key(out, "AccessType", sub->accessKey->text);
        Key(out, "ParameterValue", text);
        out += '\n';
    }
    out += "[DeviceComissioning]\n";
    Key(out, "NodeID", std::to_string(reading.node));
    Key(out, "Baudrate", std::to_string(context.kbps));
    return out;
}

std::string ObjectDumpJson(const ObjectDumpReading& reading, const dcf::DeviceFile& eds) {
    Json document;
    document["node"] = reading.node;
    document["values"] = Json::array();
    for (const auto& [address, value] : reading.values) {
        const dcf::FileSubIndex& sub = eds.subIndices.at(address);
        Json v;
        v["index"] = address.index;
        v["sub"] = address.sub;
        if (!sub.name.empty()) v["name"] = sub.name;
        v["type"] = NameOf(value.Type());
        v["value"] = std::visit([](const auto& scalar) { return Json(scalar); }, value.Json());
        v["size"] = value.Size();
        document["values"].push_back(v);
    }
    document["unread"] = Json::array();
    for (const Unread& unread : reading.unread) {
        Json u;
        u["index"] = unread.address.index;
        u["sub"] = unread.address.sub;
        if (!unread.name.empty()) u["name"] = unread.name;
        u["error"] = unread.why;
        document["unread"].push_back(u);
    }
    if (reading.error) PutError(document, *reading.error);
    return JsonText(document);
}

}  // namespace cli
