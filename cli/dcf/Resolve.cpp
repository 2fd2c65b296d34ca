// A file's PDO records taken for one node.
#include <string>

#include "cli/dcf/ResolvedPdo.h"
#include "cli/dcf/LineError.h"
#include "cli/dcf/PdoRange.h"
#include "cli/dcf/PdoSubValue.h"
#include "cli/dcf/ValueForms.h"

namespace cli::dcf {

namespace {

// The mask covers bits 11 to 28 alone, so bits 30 and 31 of a COB-ID never take part in the check
// below.
constexpr uint32_t kCobIdExtendedBits = 0x1FFFF800;  // bits 11 to 28: only a 29-bit CAN-ID has them
constexpr uint32_t kCobIdFrameBit = 0x20000000;      // bit 29: the CAN-ID is one of 29 bits

// The sum is taken in 64 bits and tested for a negative before the cast to unsigned, so neither
// case can wrap into range: for a size of 1, 255 passes and 256 is a LineError. The caller must
// have checked that sub.value is there.
uint32_t ValueFor(const SubValue& sub, uint8_t node, uint16_t index, uint16_t subIndex) {
    const int64_t value = sub.value->For(node);
    if (value < 0 || static_cast<uint64_t>(value) > LargestOf(sub.size))
        throw LineError{sub.line, SubIndexText(index, subIndex) + ": " + HexText(value) + " for node " +
                                         std::to_string(node) + " does not fit in " + BytesText(sub.size)};
    return static_cast<uint32_t>(value);
}

ResolvedPdo ResolvedFor(const PdoRecords& pdo, uint8_t node) {
    ResolvedPdo resolved;
    resolved.pdo = pdo.pdo;
    const uint16_t communication = pdo.pdo.CommunicationIndex();
    for (const auto& [sub, value] : pdo.communication) {
        // A sub-index without a value gets no entry in the map, so a missing key means the file
        // gives nothing for it.
        if (!value.value) continue;
        const uint32_t number = ValueFor(value, node, communication, sub);
        // 0x800 has bit 11 set and bit 29 clear, so it is refused; 0x20000800 passes.
        if (sub == 1 && (number & kCobIdExtendedBits) && !(number & kCobIdFrameBit))
            throw LineError{value.line, SubIndexText(communication, sub) + ": COB-ID " + HexText(number) +
                                               " for node " + std::to_string(node) +
                                               " has bits 11 to 28 set, but bit 29 (29-bit CAN-ID) clear"};
        resolved.communication[sub] = number;
    }

    const uint16_t mapping = pdo.pdo.MappingIndex();
    const auto count = pdo.mapping.find(0);
    if (count == pdo.mapping.end() || !count->second.value) return resolved;
    const uint32_t entries = ValueFor(count->second, node, mapping, 0);
    // This return comes before the loop, which would otherwise demand a value for each of the
    // sub-indices up to the count.
    if (IsMultiplexedCount(entries)) {
        resolved.multiplexed = static_cast<uint8_t>(entries);
        return resolved;
    }
    resolved.entries = static_cast<uint8_t>(entries);
    // Entries go in by order, so mapping[0] is sub-index 1. With a count of 2, a value at
    // sub-index 3 is not read, while a gap at 2 is a LineError on the count's line.
    for (uint32_t sub = 1; sub <= entries; ++sub) {
        const auto entry = pdo.mapping.find(static_cast<uint8_t>(sub));
        if (entry == pdo.mapping.end() || !entry->second.value)
            throw LineError{count->second.line, SubIndexText(mapping, 0) + ": " + std::to_string(entries) +
                                                       " entries mapped, but sub-index " + std::to_string(sub) +
                                                       " has no value"};
        resolved.mapping.push_back(ValueFor(entry->second, node, mapping, static_cast<uint16_t>(sub)));
    }
    return resolved;
}

}  // namespace

std::variant<std::vector<ResolvedPdo>, FileError> Resolve(const DeviceFile& file, uint8_t node) {
    std::vector<ResolvedPdo> resolved;
    try {
        for (const PdoRecords& pdo : file.pdos) resolved.push_back(ResolvedFor(pdo, node));
    } catch (const LineError& error) {
        // One bad value fails the whole file: the records already resolved are dropped.
        return FileError{file.path + ":" + std::to_string(error.line) + ": " + error.message};
    }
    return resolved;
}

}  // namespace cli::dcf
