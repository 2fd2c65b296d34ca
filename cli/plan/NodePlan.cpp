#include "cli/plan/NodePlan.h"

#include "cli/dcf/PdoRange.h"

namespace cli {

namespace {

constexpr uint16_t kUnsigned8 = 0x0005;
constexpr uint16_t kUnsigned16 = 0x0006;
constexpr uint16_t kUnsigned32 = 0x0007;

// CiA 301's types of a PDO record's sub-indices.
uint16_t PdoSubType(PdoRecordKind record, uint8_t sub) {
    if (sub == 0) return kUnsigned8;
    if (record == PdoRecordKind::Mapping) return kUnsigned32;
    switch (sub) {
        case 1: return kUnsigned32;
        case 3:
        case 5: return kUnsigned16;
        default: return kUnsigned8;
    }
}

size_t SizeOf(uint16_t dataType) { return dataType == kUnsigned32 ? 4 : dataType == kUnsigned16 ? 2 : 1; }

std::string NameOf(const dcf::DeviceFile& file, ObjectAddress address) {
    const auto found = file.names.find(uint32_t{address.index} << 8 | address.sub);
    return found == file.names.end() ? std::string() : found->second;
}

PlannedValue PdoSub(const dcf::DeviceFile& file, uint16_t index, PdoRecordKind record, uint8_t sub, uint32_t value) {
    const uint16_t type = PdoSubType(record, sub);
    const ObjectAddress address{index, sub};
    return PlannedValue{address, NameOf(file, address), type, LittleEndian(value, SizeOf(type)), false};
}

}  // namespace

std::vector<uint8_t> LittleEndian(uint64_t value, size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    return bytes;
}

uint64_t FromLittleEndian(const std::vector<uint8_t>& bytes) {
    uint64_t value = 0;
    for (size_t i = std::min<size_t>(bytes.size(), 8); i-- > 0;) value = value << 8 | bytes[i];
    return value;
}

PdoRecord PlannedPdo::Wanted() const {
    PdoRecord record;
    for (const PlannedValue& sub : subs) {
        const uint32_t value = static_cast<uint32_t>(FromLittleEndian(sub.bytes));
        if (sub.address.index == pdo.CommunicationIndex()) {
            record.communication[sub.address.sub] = value;
        } else if (sub.address.sub == 0) {
            record.entries = static_cast<uint8_t>(value);
        } else {
            if (record.mapping.size() < sub.address.sub) record.mapping.resize(sub.address.sub, 0);
            record.mapping[sub.address.sub - 1u] = value;
        }
    }
    return record;
}

std::variant<NodePlan, dcf::FileError> PlanFor(const dcf::DeviceFile& file, uint8_t node) {
    auto resolved = dcf::Resolve(file, node);
    if (auto* error = std::get_if<dcf::FileError>(&resolved)) return *error;
    NodePlan plan;
    plan.node = node;
    for (const dcf::ResolvedPdo& pdo : std::get<std::vector<dcf::ResolvedPdo>>(resolved)) {
        PlannedPdo planned{{pdo.type == 0 ? PdoKind::Rx : PdoKind::Tx, pdo.number}, {}};
        const uint16_t communication = planned.pdo.CommunicationIndex();
        for (const auto& [sub, value] : pdo.communication)
            if (sub != dcf::kReservedCommunicationSub)
                planned.subs.push_back(PdoSub(file, communication, PdoRecordKind::Communication, sub, value));
        // The communication record is applied; a multiplexed mapping is left as the node holds it.
        if (pdo.multiplexed) ++plan.skipped.multiplexedMapping;
        if (pdo.entries) {
            const uint16_t mapping = planned.pdo.MappingIndex();
            planned.subs.push_back(PdoSub(file, mapping, PdoRecordKind::Mapping, 0, *pdo.entries));
            for (size_t i = 0; i < pdo.mapping.size(); ++i)
                planned.subs.push_back(
                    PdoSub(file, mapping, PdoRecordKind::Mapping, static_cast<uint8_t>(i + 1), pdo.mapping[i]));
        }
        if (!planned.subs.empty()) plan.pdos.push_back(std::move(planned));
    }
    return plan;
}

}  // namespace cli
