// Gives each node the PDO records of a device file, then reads them back. For each node in turn:
// add it, check its identity, read and compare its records, write what differs PDO by PDO, read
// back what was written, store; NMT start goes to every node that holds the file once all are
// worked. A node that fails does not stop the run, but a lost bus or an interruption does.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "cli/base/IConsole.h"
#include "cli/base/ICliLibrary.h"
#include "cli/base/MasterSession.h"
#include "cli/dcf/DeviceFile.h"
#include "cli/plan/ApplySettings.h"
#include "cli/plan/Outcome.h"

namespace cli {

// A node and the file's PDOs taken for its ID.
using NodePdos = std::pair<uint8_t, std::vector<dcf::ResolvedPdo>>;

class ApplyRun {
public:
    ApplyRun(ICliLibrary& library, IConsole& console, const ApplySettings& settings, const dcf::DeviceFile& file);

    ApplyOutcome Run(const std::vector<NodePdos>& nodes);

private:
    struct Written {
        const dcf::ResolvedPdo* pdo;
        size_t firstChange;  // its changes in the node's list
        size_t changeCount;
    };
    struct NodeWork;

    void WorkNode(NodeWork& work);
    bool CheckIdentity(NodeWork& work);
    bool ReadAndCompare(NodeWork& work, std::vector<Written>& toWrite);
    bool Write(NodeWork& work, const std::vector<Written>& toWrite, std::vector<Written>& written);
    bool ReadBack(NodeWork& work, const std::vector<Written>& written);
    void Learn(NodeWork& work, const Written& pdo);
    void StartNodes(ApplyOutcome& outcome);

    void Fail(NodeWork& work, const char* step, uint16_t status, uint32_t abortCode, const std::string& what);
    void FailPlain(NodeWork& work, const char* step, const std::string& error);
    bool Stopping(NodeWork& work, const char* step);
    void Progress(const NodeWork& work, const char* step);

    ICliLibrary& library_;
    IConsole& console_;
    ApplySettings settings_;
    const dcf::DeviceFile& file_;
    bool busLost_ = false;
    bool interrupted_ = false;
    size_t total_ = 0;
};

}  // namespace cli
