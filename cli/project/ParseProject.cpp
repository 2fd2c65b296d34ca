// From a project file's text to one network's nodes.
#include <algorithm>
#include <array>
#include <map>
#include <string_view>
#include <utility>

#include "cli/dcf/IniSections.h"
#include "cli/dcf/LineError.h"
#include "cli/dcf/ValueForms.h"
#include "cli/project/Project.h"

namespace cli::project {

namespace {

using dcf::IniKey;
using dcf::IniSection;

constexpr int kLastNode = 127;

// A fault at one line, thrown while the section is read and turned into a ProjectError.
struct Refusal {
    ProjectFault fault;
    int line;
    std::string message;
};

bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// 1 for [Topology], N for [TopologyN]; none for any other section.
std::optional<int> NetOf(const IniSection& section) {
    constexpr std::string_view kTopology = "topology";
    const std::string_view name = section.lowerName;
    if (name.substr(0, kTopology.size()) != kTopology) return std::nullopt;
    const std::string_view number = name.substr(kTopology.size());
    if (number.empty()) return 1;
    if (!AllDigits(number) || number.size() > 4) return std::nullopt;
    const int net = std::stoi(std::string(number));
    return net >= 1 ? std::optional<int>(net) : std::nullopt;
}

enum Field { kPresent, kName, kDcfName, kRefd, kFields };

// NodeXPresent, NodeXName, NodeXDCFName, NodeXRefd: the field, and X as written.
std::optional<std::pair<Field, std::string_view>> NodeKeyOf(std::string_view lower) {
    constexpr std::string_view kNode = "node";
    // "dcfname" before "name", which it ends with.
    constexpr std::array<std::pair<std::string_view, Field>, kFields> kSuffixes{
        {{"dcfname", kDcfName}, {"present", kPresent}, {"name", kName}, {"refd", kRefd}}};
    if (lower.substr(0, kNode.size()) != kNode) return std::nullopt;
    const std::string_view rest = lower.substr(kNode.size());
    for (const auto& [suffix, field] : kSuffixes)
        if (rest.size() > suffix.size() && rest.substr(rest.size() - suffix.size()) == suffix)
            return std::pair{field, rest.substr(0, rest.size() - suffix.size())};
    return std::nullopt;
}

std::string SectionText(const IniSection& section) { return "[" + section.name + "]"; }

// Nodes: the count of nodes listed, 0 to 127.
int NodesCount(const IniSection& section) {
    const IniKey* nodes = section.Find("nodes", true);
    if (!nodes) throw Refusal{ProjectFault::NoNodes, section.line, SectionText(section) + " has no Nodes"};
    const std::optional<uint64_t> count = dcf::ReadNumber(nodes->value);
    if (!count || *count > kLastNode)
        throw Refusal{ProjectFault::Form, nodes->line,
                      nodes->Quoted() + " is not a count of nodes, 0 to 127"};
    return static_cast<int>(*count);
}

std::string ValueOf(const IniSection& section, std::string_view lowerKey) {
    const IniKey* key = section.Find(lowerKey, true);
    return key ? key->value : std::string();
}

// Names are taken as written, and keys and values are shown in messages, so none may hold a control
// character: a NUL would cut a file name short on its way to the system, and an escape would reach
// the user's terminal.
void CheckControlCharacters(const IniSection& section) {
    const auto isControl = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
    for (const IniKey& key : section.keys) {
        if (std::any_of(key.spelled.begin(), key.spelled.end(), isControl))
            throw Refusal{ProjectFault::Form, key.line, "a key with a control character"};
        if (std::any_of(key.value.begin(), key.value.end(), isControl))
            throw Refusal{ProjectFault::Form, key.line, key.spelled + " holds a control character"};
    }
}

// Each node's keys, by ID, each key once.
std::map<uint8_t, std::array<const IniKey*, kFields>> NodeKeys(const IniSection& section) {
    std::map<uint8_t, std::array<const IniKey*, kFields>> nodes;
    for (const IniKey& key : section.keys) {
        const auto nodeKey = NodeKeyOf(key.name);
        if (!nodeKey) continue;
        const auto [field, number] = *nodeKey;
        // Leading zeros are read (Node05Present is node 5); more digits than that are out of range.
        const int id = AllDigits(number) && number.size() <= 4 ? std::stoi(std::string(number)) : 0;
        if (id < 1 || id > kLastNode)
            throw Refusal{ProjectFault::NodeNumber, key.line,
                          key.spelled + ": the node number is to be 1 to 127, in decimal"};
        auto& keys = nodes[static_cast<uint8_t>(id)];
        if (const IniKey* first = keys[field])
            throw Refusal{ProjectFault::NodeTwice, key.line,
                          SectionText(section) + " gives " + key.spelled + " again (first at line " +
                              std::to_string(first->line) + ")"};
        keys[field] = &key;
    }
    return nodes;
}

ProjectNode NodeOf(uint8_t id, const std::array<const IniKey*, kFields>& keys) {
    const IniKey* present = keys[kPresent];
    if (!present) {
        const IniKey* some = *std::find_if(keys.begin(), keys.end(), [](const IniKey* key) { return key; });
        throw Refusal{ProjectFault::NoDcfName, some->line,
                      some->spelled + " without Node" + std::to_string(id) + "Present"};
    }
    const std::optional<uint64_t> flag = dcf::ReadNumber(present->value);
    if (!flag || *flag > 1)
        throw Refusal{ProjectFault::Form, present->line, present->Quoted() + " is neither 0 nor 1"};
    ProjectNode node;
    node.id = id;
    node.present = *flag == 1;
    node.line = present->line;
    if (const IniKey* name = keys[kName]) node.name = name->value;
    if (const IniKey* dcf = keys[kDcfName]) {
        node.dcf = dcf->value;
        node.dcfLine = dcf->line;
    }
    if (node.present && node.dcf.empty())
        throw Refusal{ProjectFault::NoDcfName, present->line,
                      present->Quoted() + " but no Node" + std::to_string(id) + "DCFName"};
    return node;
}

std::string WhereText(const std::string& path, int line) {
    return line > 0 ? path + ":" + std::to_string(line) : path;
}

void ReadNet(const IniSection& section, Project& project) {
    CheckControlCharacters(section);
    project.nodesKey = NodesCount(section);
    project.netName = ValueOf(section, "netname");
    if (const IniKey* base = section.Find("dcfbasename", true)) {
        project.dcfBaseName = base->value;
        project.dcfBaseNameLine = base->line;
    }
    project.edsBaseName = ValueOf(section, "edsbasename");
    for (const auto& [id, keys] : NodeKeys(section)) project.nodes.push_back(NodeOf(id, keys));
    if (project.nodes.size() != static_cast<size_t>(project.nodesKey))
        project.warnings.push_back(WhereText(project.path, section.Find("nodes", true)->line) + ": Nodes=" +
                                   std::to_string(project.nodesKey) + ", but " + SectionText(section) + " lists " +
                                   std::to_string(project.nodes.size()) + " nodes");
}

std::string NetsText(const std::vector<int>& nets) {
    if (nets.empty()) return "the file describes no network ([Topology])";
    std::string text = nets.size() == 1 ? "the file describes network " : "the file describes networks ";
    for (size_t i = 0; i < nets.size(); ++i) text += (i ? ", " : "") + std::to_string(nets[i]);
    return text;
}

std::string SectionNameOf(int net) { return net == 1 ? "[Topology]" : "[Topology" + std::to_string(net) + "]"; }

}  // namespace

std::string ProjectError::Text() const { return WhereText(path, line) + ": " + message; }

std::vector<uint8_t> Project::PresentIds() const {
    std::vector<uint8_t> ids;
    for (const ProjectNode& node : nodes)
        if (node.present) ids.push_back(node.id);
    return ids;
}

const ProjectNode* Project::Find(uint8_t id) const {
    for (const ProjectNode& node : nodes)
        if (node.id == id) return &node;
    return nullptr;
}

ProjectRead ParseProject(const std::string& text, const std::string& path, int net) {
    Project project;
    project.path = path;
    project.net = net;
    try {
        const std::vector<IniSection> sections = dcf::SplitSections(text);
        std::map<int, const IniSection*> nets;
        for (const IniSection& section : sections) {
            const std::optional<int> number = NetOf(section);
            if (!number) continue;
            const auto [at, added] = nets.emplace(*number, &section);
            if (!added)
                throw Refusal{ProjectFault::Form, section.line,
                              SectionText(section) + " describes network " + std::to_string(*number) +
                                  " again (first at line " + std::to_string(at->second->line) + ")"};
        }
        for (const auto& entry : nets) project.nets.push_back(entry.first);
        const auto chosen = nets.find(net);
        if (chosen == nets.end())
            throw Refusal{ProjectFault::Net, 0, "no " + SectionNameOf(net) + ": " + NetsText(project.nets)};
        ReadNet(*chosen->second, project);
    } catch (const dcf::LineError& error) {
        return ProjectError{ProjectFault::Form, path, error.line, error.message};
    } catch (const Refusal& refusal) {
        return ProjectError{refusal.fault, path, refusal.line, refusal.message};
    }
    return project;
}

}  // namespace cli::project
