#include "cli/plan/ApplyRun.h"

#include "cli/base/Hex.h"
#include "cli/base/StatusNames.h"
#include "cli/plan/Comparison.h"

namespace cli {

namespace {

constexpr uint16_t kIdentity = 0x1018;
constexpr uint16_t kStoreParameters = 0x1010;
constexpr uint32_t kSave = 0x65766173;  // "save", little-endian on the bus

std::string PdoName(const dcf::ResolvedPdo& pdo) {
    const PdoAddress address{KindOf(pdo), pdo.number};
    return address.Name() + " (" + Hex(address.CommunicationIndex()) + ", " + Hex(address.MappingIndex()) + ")";
}

// A node got part of the file when some change may have been made and some may not.
bool Partial(const std::vector<Change>& changes) {
    bool some = false;
    bool notAll = false;
    for (const Change& c : changes) {
        some = some || c.done != false;
        notAll = notAll || c.done != true;
    }
    return some && notAll;
}

}  // namespace

struct ApplyRun::NodeWork {
    MasterSession& master;
    uint8_t node;
    size_t place;  // 1-based, in the node list
    const std::vector<dcf::ResolvedPdo>& pdos;
    NodeOutcome& outcome;
};

ApplyRun::ApplyRun(ICliLibrary& library, IConsole& console, const ApplySettings& settings,
                   const dcf::DeviceFile& file)
    : library_(library), console_(console), settings_(settings), file_(file) {}

ApplyOutcome ApplyRun::Run(const std::vector<NodePdos>& nodes) {
    ApplyOutcome outcome;
    outcome.dryRun = settings_.dryRun;
    total_ = nodes.size();
    for (const NodePdos& n : nodes) {
        NodeOutcome node;
        node.node = n.first;
        outcome.nodes.push_back(node);
    }
    MasterSession master(library_, settings_.slot, settings_.baudCode);
    if (!master.Running()) {
        outcome.masterError = master.Failure();
        for (NodeOutcome& n : outcome.nodes) n.error = "not worked: " + outcome.masterError;
        return outcome;
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        NodeOutcome& node = outcome.nodes[i];
        if (busLost_ || interrupted_ || console_.Interrupted()) {
            interrupted_ = interrupted_ || !busLost_;
            node.error = busLost_ ? "not worked: the bus was lost" : "not worked: interrupted";
            continue;
        }
        NodeWork work{master, nodes[i].first, i + 1, nodes[i].second, node};
        WorkNode(work);
        node.partial = Partial(node.changes);
    }
    if (settings_.start && !settings_.dryRun) StartNodes(outcome);
    outcome.interrupted = interrupted_;
    console_.Progress("");
    return outcome;
}

void ApplyRun::Progress(const NodeWork& work, const char* step) {
    console_.Progress("node " + std::to_string(work.node) + " (" + std::to_string(work.place) + "/" +
                      std::to_string(total_) + "): " + step);
}

void ApplyRun::Fail(NodeWork& work, const char* step, uint16_t status, uint32_t abortCode, const std::string& what) {
    work.outcome.result = NodeResult::Failed;
    work.outcome.step = step;
    work.outcome.status = status;
    std::string error = what + ": " + Describe(status, abortCode);
    if (status == status::kWrongDeviceState && !settings_.preOperational)
        error += "; --pre-operational puts the node in PRE-OPERATIONAL first";
    work.outcome.error = error;
    if (status == status::kBusUnavailable) busLost_ = true;
}

void ApplyRun::FailPlain(NodeWork& work, const char* step, const std::string& error) {
    work.outcome.result = NodeResult::Failed;
    work.outcome.step = step;
    work.outcome.status.reset();
    work.outcome.error = error;
}

// Checked before each call that would send: once interrupted, the node stops where it is.
bool ApplyRun::Stopping(NodeWork& work, const char* step) {
    if (!interrupted_ && !console_.Interrupted()) return false;
    interrupted_ = true;
    FailPlain(work, step, std::string("interrupted before the step \"") + step + "\"");
    return true;
}

void ApplyRun::WorkNode(NodeWork& work) {
    Progress(work, "add node");
    if (const uint16_t status = work.master.AddNode(work.node, settings_.sdoTimeoutMs); status != status::kOk) {
        Fail(work, "add node", status, 0, "node " + std::to_string(work.node) + " could not be added");
        return;
    }
    if (!settings_.ignoreIdentity && !CheckIdentity(work)) return;
    std::vector<Written> toWrite;
    if (!ReadAndCompare(work, toWrite)) return;
    if (toWrite.empty()) {
        work.outcome.result = NodeResult::Unchanged;
    } else if (settings_.dryRun) {
        work.outcome.result = NodeResult::WouldChange;
        return;
    } else {
        if (settings_.preOperational) {
            if (Stopping(work, "pre-operational")) return;
            Progress(work, "pre-operational");
            if (const uint16_t s = library_.Nmt(settings_.slot, work.node, nmt::kEnterPreOperational); s != 0) {
                Fail(work, "pre-operational", s, 0, "NMT \"enter pre-operational\" could not be sent");
                return;
            }
        }
        std::vector<Written> written;
        const bool wrote = Write(work, toWrite, written);
        if (!wrote) return;
        if (!ReadBack(work, written)) return;
        work.outcome.result = NodeResult::Changed;
    }
    if (settings_.dryRun || !settings_.store) return;
    if (Stopping(work, "store")) return;
    Progress(work, "store");
    uint32_t abortCode = 0;
    if (const uint16_t s = library_.WriteObject(settings_.slot, work.node, kStoreParameters, 1, kSave, 4, abortCode);
        s != status::kOk)
        Fail(work, "store", s, abortCode, "\"save\" to 0x1010 sub-index 1 was refused");
}

bool ApplyRun::CheckIdentity(NodeWork& work) {
    struct Check {
        const std::optional<uint32_t>& wanted;
        uint8_t sub;
        const char* what;
    };
    for (const Check& check : {Check{file_.vendorNumber, 1, "vendor"}, Check{file_.productNumber, 2, "product"}}) {
        if (!check.wanted) continue;
        if (Stopping(work, "identity")) return false;
        Progress(work, "identity");
        uint32_t value = 0;
        uint32_t abortCode = 0;
        if (const uint16_t s = library_.ReadObject(settings_.slot, work.node, kIdentity, check.sub, value, abortCode);
            s != status::kOk) {
            Fail(work, "identity", s, abortCode,
                 std::string("the node's ") + check.what + " number (0x1018 sub-index " + std::to_string(check.sub) +
                     ") could not be read; --ignore-identity skips the check");
            return false;
        }
        if (value != *check.wanted) {
            FailPlain(work, "identity",
                      std::string("the node's ") + check.what + " number is " + Hex(value) + ", the file's " +
                          Hex(*check.wanted) + "; nothing was written (--ignore-identity skips the check)");
            return false;
        }
    }
    return true;
}

bool ApplyRun::ReadAndCompare(NodeWork& work, std::vector<Written>& toWrite) {
    for (const dcf::ResolvedPdo& pdo : work.pdos) {
        if (Stopping(work, "read")) return false;
        Progress(work, "read");
        PdoRecord device;
        uint32_t abortCode = 0;
        const uint16_t s = library_.ReadPdoRecord(settings_.slot, work.node, KindOf(pdo), pdo.number,
                                                  PartsToRead(pdo), device, abortCode);
        if (s == status::kBadPdoNumber) {
            FailPlain(work, "read", "the node has no " + PdoName(pdo) + "; nothing was written");
            work.outcome.status = s;
            return false;
        }
        if (s != status::kOk) {
            Fail(work, "read", s, abortCode, PdoName(pdo) + " could not be read; nothing was written");
            return false;
        }
        std::vector<Change> changes = Differences(pdo, device);
        if (changes.empty()) continue;
        toWrite.push_back({&pdo, work.outcome.changes.size(), changes.size()});
        work.outcome.changes.insert(work.outcome.changes.end(), changes.begin(), changes.end());
    }
    return true;
}

bool ApplyRun::Write(NodeWork& work, const std::vector<Written>& toWrite, std::vector<Written>& written) {
    for (const Written& w : toWrite) {
        if (Stopping(work, "write")) return false;
        Progress(work, "write");
        uint32_t abortCode = 0;
        const uint16_t s = library_.WritePdoRecord(settings_.slot, work.node, KindOf(*w.pdo), w.pdo->number,
                                                   Wanted(*w.pdo), abortCode);
        if (s == status::kOk) {
            for (size_t i = 0; i < w.changeCount; ++i) work.outcome.changes[w.firstChange + i].done = true;
            written.push_back(w);
            continue;
        }
        // The library wrote back what it had written, unless it says the node may hold some of it.
        if (s == status::kLeftChanged || s == status::kBusUnavailable) {
            for (size_t i = 0; i < w.changeCount; ++i) work.outcome.changes[w.firstChange + i].done.reset();
        }
        Fail(work, "write", s, abortCode, PdoName(*w.pdo) + " could not be written");
        if (s == status::kLeftChanged) Learn(work, w);
        return false;
    }
    return true;
}

// After a write that may have left part of it behind, reads the record to tell which changes the
// node holds; what cannot be read stays unknown.
void ApplyRun::Learn(NodeWork& work, const Written& w) {
    PdoRecord device;
    uint32_t abortCode = 0;
    if (const uint16_t s = library_.ReadPdoRecord(settings_.slot, work.node, KindOf(*w.pdo), w.pdo->number,
                                                  PartsToRead(*w.pdo), device, abortCode);
        s != status::kOk) {
        work.outcome.error += "; reading it again to tell what it holds failed: " + Describe(s, abortCode);
        if (s == status::kBusUnavailable) busLost_ = true;
        return;
    }
    const std::vector<Change> left = Differences(*w.pdo, device);
    for (size_t i = 0; i < w.changeCount; ++i) {
        Change& change = work.outcome.changes[w.firstChange + i];
        bool differs = false;
        std::optional<uint32_t> held;
        for (const Change& l : left) {
            if (l.index != change.index || l.sub != change.sub) continue;
            differs = true;
            held = l.from;
        }
        if (!differs) {
            change.done = true;
        } else if (held == change.from) {
            change.done = false;
        }
    }
    work.outcome.error += "; read again, the node holds the changes marked done";
}

bool ApplyRun::ReadBack(NodeWork& work, const std::vector<Written>& written) {
    for (const Written& w : written) {
        if (Stopping(work, "read back")) return false;
        Progress(work, "read back");
        PdoRecord device;
        uint32_t abortCode = 0;
        const uint16_t s = library_.ReadPdoRecord(settings_.slot, work.node, KindOf(*w.pdo), w.pdo->number,
                                                  PartsToRead(*w.pdo), device, abortCode);
        if (s != status::kOk) {
            Fail(work, "read back", s, abortCode, PdoName(*w.pdo) + " could not be read back");
            return false;
        }
        const std::vector<Change> left = Differences(*w.pdo, device);
        if (left.empty()) continue;
        for (const Change& l : left) {
            for (size_t i = 0; i < w.changeCount; ++i) {
                Change& change = work.outcome.changes[w.firstChange + i];
                if (change.index == l.index && change.sub == l.sub) change.done = false;
            }
        }
        const Change& first = left.front();
        FailPlain(work, "read back",
                  PdoName(*w.pdo) + " read back differs: " + Hex(first.index) + " sub-index " +
                      std::to_string(first.sub) + " holds " + (first.from ? Hex(*first.from) : "nothing") +
                      ", not " + Hex(first.to));
        return false;
    }
    return true;
}

void ApplyRun::StartNodes(ApplyOutcome& outcome) {
    for (NodeOutcome& node : outcome.nodes) {
        if (node.result != NodeResult::Unchanged && node.result != NodeResult::Changed) continue;
        if (busLost_) return;
        if (interrupted_ || console_.Interrupted()) {
            interrupted_ = true;
            return;
        }
        console_.Progress("node " + std::to_string(node.node) + ": start");
        if (const uint16_t s = library_.Nmt(settings_.slot, node.node, nmt::kStart); s != status::kOk) {
            node.result = NodeResult::Failed;
            node.step = "start";
            node.status = s;
            node.error = "NMT \"start\" could not be sent: " + Describe(s);
            if (s == status::kBusUnavailable) busLost_ = true;
        }
    }
}

}  // namespace cli
