/*
 * Turns a PDO as the file resolves it into what to read, what to write and which sub-indices
 * differ on the device. Where pdo.entries is absent, the mapping is neither asked for nor
 * compared.
 */
#include "cli/plan/Comparison.h"

#include <algorithm>

namespace cli {

PdoKind KindOf(const dcf::ResolvedPdo& pdo) { return pdo.type == 0 ? PdoKind::Rx : PdoKind::Tx; }

RecordParts PartsToRead(const dcf::ResolvedPdo& pdo) {
    RecordParts parts;
    for (const auto& [sub, value] : pdo.communication) parts.communication.insert(sub);
    if (pdo.entries) {
        parts.mapping = true;
        parts.entriesAtLeast = *pdo.entries;
    }
    return parts;
}

PdoRecord Wanted(const dcf::ResolvedPdo& pdo) {
    PdoRecord record;
    record.communication = pdo.communication;
    record.entries = pdo.entries;
    record.mapping = pdo.mapping;
    return record;
}

std::vector<Change> Differences(const dcf::ResolvedPdo& pdo, const PdoRecord& device) {
    std::vector<Change> changes;
    const PdoKind kind = KindOf(pdo);
    const uint16_t communication = PdoAddress{kind, pdo.number}.CommunicationIndex();
    for (const auto& [sub, value] : pdo.communication) {
        const auto held = device.communication.find(sub);
        // A sub-index the device did not give is a change too, with from left empty.
        if (held != device.communication.end() && held->second == value) continue;
        Change change{communication, sub, std::nullopt, value};
        if (held != device.communication.end()) change.from = held->second;
        changes.push_back(change);
    }
    if (!pdo.entries) return changes;
    const uint16_t mapping = PdoAddress{kind, pdo.number}.MappingIndex();
    for (size_t i = 0; i < pdo.mapping.size(); ++i) {
        std::optional<uint32_t> held;
        if (i < device.mapping.size()) held = device.mapping[i];
        // An empty held never equals a value, so a mapping entry past the end of the device's list
        // counts as changed.
        if (held == pdo.mapping[i]) continue;
        changes.push_back({mapping, static_cast<uint8_t>(i + 1), held, pdo.mapping[i]});
    }
    if (device.entries != pdo.entries) {
        Change change{mapping, 0, std::nullopt, *pdo.entries};
        if (device.entries) change.from = *device.entries;
        changes.push_back(change);
    }
    // The count at sub-index 0 was added last and moves ahead of the entries here: if the file
    // maps two objects and the device holds just the first, the mapping's changes come as 2, 0 and
    // leave as 0, 2.
    std::sort(changes.begin(), changes.end(),
              [](const Change& a, const Change& b) { return a.index != b.index ? a.index < b.index : a.sub < b.sub; });
    return changes;
}

}  // namespace cli
