// The report of a whole machine from its project file, one document: apply's node blocks or
// objects, each with the node's project name and DCF, and for check the nodes missing, unexpected
// and of another device.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "cli/plan/MachineCheck.h"
#include "cli/plan/Outcome.h"

namespace cli {

struct MachineLabels {
    std::string project;  // the project file as given
    int net = 1;
    std::string netName;
    struct Node {
        std::string name;  // NodeXName, empty when not given
        std::string dcf;   // NodeXDCFName as the project gives it
    };
    std::map<uint8_t, Node> nodes;  // the present nodes
};

std::string MachineApplyText(const ApplyOutcome& outcome, const MachineLabels& labels);
std::string MachineApplyJson(const ApplyOutcome& outcome, const MachineLabels& labels);
std::string MachineCheckText(const MachineCheck& check, const MachineLabels& labels);
std::string MachineCheckJson(const MachineCheck& check, const MachineLabels& labels);

}  // namespace cli
