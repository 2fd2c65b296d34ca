// A machine as its CiA 306 project file (nodelist.cpj) describes it: one network's nodes, their
// names, and each present node's DCF as read.
//
//   [Topology]            net 1; [Topology2], [Topology3], ... the next ones
//   NetName=Press line
//   Nodes=2               how many nodes the section lists
//   Node1Present=1        X in NodeX is the node ID, 1 to 127, in decimal
//   Node1Name=Main I/O
//   Node1DCFName=io.dcf
//   Node5Present=0        listed, but not part of the machine
//   DCFBaseName=dcf       the DCFs' folder; without it the project file's own folder
//   EDSBaseName=eds
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/dcf/DeviceFile.h"

namespace cli::project {

struct ProjectNode {
    uint8_t id = 0;
    bool present = false;  // NodeXPresent=1; a node listed with 0 is not part of the machine
    std::string name;      // NodeXName, empty when not given
    std::string dcf;       // NodeXDCFName as the project gives it, empty when not given
    int line = 0;          // the line of NodeXPresent
    int dcfLine = 0;       // the line of NodeXDCFName, 0 when not given
    // Present nodes, once ReadProject has read it: the DCF, its `path` where it was read from.
    std::optional<dcf::DeviceFile> device;
};

struct Project {
    std::string path;  // the project file, as given
    int net = 1;       // the network read: 1 for [Topology], N for [TopologyN]
    std::vector<int> nets;  // every network the file describes, ascending
    std::string netName;
    int nodesKey = 0;  // the value of Nodes
    std::string dcfBaseName;  // as given, empty when not
    int dcfBaseNameLine = 0;
    std::string edsBaseName;  // as given, empty when not; no EDS is read
    std::vector<ProjectNode> nodes;  // every node the section lists, present or not, by ascending ID
    // What was read in another way than written: "FILE:LINE: text", in the order found.
    std::vector<std::string> warnings;

    std::vector<uint8_t> PresentIds() const;
    const ProjectNode* Find(uint8_t id) const;  // null when the section does not list the node
};

enum class ProjectFault {
    File,        // the project file is missing, no regular file, or larger than 1 MiB
    Form,        // a line of no INI form, a key given twice, a value of no form
    Net,         // the file has no section for the network asked for
    NoNodes,     // the network's section has no Nodes
    NodeNumber,  // NodeX with X not 1 to 127
    NodeTwice,   // the same node's key given twice
    NoDcfName,   // a present node without NodeXDCFName, or a node's keys without NodeXPresent
    Dcf,         // a present node's DCF does not exist or cannot be read
};

struct ProjectError {
    ProjectFault fault = ProjectFault::Form;
    std::string path;  // the project file
    int line = 0;      // 0 when no line is to blame
    // For Dcf: "Node1DCFName=io.dcf: " and the DCF reader's "FILE:LINE: message".
    std::string message;

    // "PATH:LINE: message", or "PATH: message" without a line.
    std::string Text() const;
};

using ProjectRead = std::variant<Project, ProjectError>;

// Reads the project file at `path` (UTF-8) and network `net`, then every present node's DCF with
// the device file reader. A DCF name is a file name only, never expanded or run: `\` separates
// folders as `/` does, and a name is taken relative to DCFBaseName, or else to the project file's
// folder (a relative DCFBaseName is taken relative to that folder too). A Windows path with a drive
// letter or a \\server share, which Linux cannot open, is looked up by its file name in the project
// file's folder instead, with a warning; on Windows that happens only when it does not exist.
ProjectRead ReadProject(const std::string& path, int net = 1);

// The project's sections from its text, without reading any DCF; `path` only names it in errors.
ProjectRead ParseProject(const std::string& text, const std::string& path, int net = 1);

}  // namespace cli::project
