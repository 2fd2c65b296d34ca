#include "cli/plan/Scan.h"

#include <algorithm>

#include "cli/base/StandardObjects.h"
#include "cli/plan/Jobs.h"

namespace cli {

namespace {

// A node answers when it gave a value or refused one: silence and a broken protocol do not count.
bool Answered(uint16_t s) { return s == status::kOk || s == status::kDeviceRefused || s == status::kWrongDeviceState; }

std::optional<uint32_t> ValueOf(const ObjectRead& read) {
    return read.status == status::kOk ? std::optional<uint32_t>(read.value) : std::nullopt;
}

}  // namespace

ScanOutcome ScanNodes(ICliLibrary& library, IConsole& console, uint8_t slot, const std::vector<uint8_t>& nodes,
                      bool names, unsigned jobs) {
    ScanOutcome outcome;
    outcome.asked = nodes.size();
    std::vector<uint8_t> ids = nodes;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());

    constexpr size_t kReadsPerNode = 5;
    std::vector<ObjectRead> reads;
    for (uint8_t node : ids) {
        reads.push_back({node, {object::kDeviceType, 0}});
        for (uint8_t sub = 1; sub <= 4; ++sub) reads.push_back({node, {object::kIdentity, sub}});
    }
    console.Progress("scanning " + std::to_string(ids.size()) + (ids.size() == 1 ? " node ID" : " node IDs"));
    if (const uint16_t s = library.ReadObjects(slot, reads); s != status::kOk) {
        outcome.error = Error::FromCall("scan", s, 0, "the scan could not be made");
        console.Progress("");
        return outcome;
    }
    for (size_t i = 0; i < ids.size(); ++i) {
        const ObjectRead* node = &reads[i * kReadsPerNode];
        if (std::none_of(node, node + kReadsPerNode, [](const ObjectRead& r) { return Answered(r.status); })) continue;
        outcome.nodes.push_back({ids[i], ValueOf(node[0]), ValueOf(node[1]), ValueOf(node[2]), ValueOf(node[3]),
                                 ValueOf(node[4]), std::nullopt});
    }
    if (!names || outcome.nodes.empty()) {
        console.Progress("");
        return outcome;
    }
    if (console.Interrupted()) {
        outcome.interrupted = true;
        console.Progress("");
        return outcome;
    }
    console.Progress("reading the names of " + std::to_string(outcome.nodes.size()) +
                     (outcome.nodes.size() == 1 ? " node" : " nodes"));
    std::vector<uint16_t> statuses(outcome.nodes.size(), status::kOk);
    RunJobs(outcome.nodes.size(), jobs, [&](size_t i) {
        ScannedNode& node = outcome.nodes[i];
        if (console.Interrupted()) return;
        std::vector<uint8_t> bytes;
        uint32_t abortCode = 0;
        statuses[i] = library.Upload(slot, node.node, {object::kDeviceName, 0}, bytes, kMostNameBytes, abortCode);
        if (statuses[i] != status::kOk) return;
        while (!bytes.empty() && bytes.back() == 0) bytes.pop_back();
        node.name = std::string(bytes.begin(), bytes.end());
    });
    console.Progress("");
    if (std::find(statuses.begin(), statuses.end(), status::kBusUnavailable) != statuses.end())
        outcome.error = Error::FromCall("scan", status::kBusUnavailable, 0, "the bus was lost while the names were read");
    outcome.interrupted = console.Interrupted();
    return outcome;
}

std::string ShownName(const std::string& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            text += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7F) {
            text += c;
        } else {
            text += "\\x";
            text += kDigits[byte >> 4];
            text += kDigits[byte & 0xF];
        }
    }
    return text;
}

}  // namespace cli
