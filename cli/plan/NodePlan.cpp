#include "cli/plan/NodePlan.h"

#include "cli/base/Hex.h"
#include "cli/base/StandardObjects.h"
#include "cli/dcf/PdoRange.h"
#include "cli/dcf/ResolvedPdo.h"

namespace cli {

namespace {

std::string NameOf(const dcf::DeviceFile& file, ObjectAddress address) {
    const auto found = file.names.find(uint32_t{address.index} << 8 | address.sub);
    return found == file.names.end() ? std::string() : found->second;
}

PlannedValue PdoSub(const dcf::DeviceFile& file, uint16_t index, PdoRecordKind record, uint8_t sub, uint32_t value) {
    const ObjectAddress address{index, sub};
    return PlannedValue{address, NameOf(file, address), TypedValue::OfInteger(dcf::PdoSubIndexType(record, sub).value_or(DataType::Unsigned8), value), false};
}

// Why a configured sub-index outside the PDO records is not applied; null when it is.
unsigned SkippedCounts::*SkipReason(const dcf::FileSubIndex& sub) {
    const uint16_t index = sub.address.index;
    if (object::IsStoreOrRestore(index)) return &SkippedCounts::storeRestore;
    if (index >= object::kFirstProgramDownload && index <= object::kLastProgramDownload) return &SkippedCounts::programDownload;
    if (sub.objectType == dcf::object_type::kDomain || sub.dataType == DataType::Domain) return &SkippedCounts::domain;
    if (sub.access && !IsWritable(*sub.access)) return &SkippedCounts::readOnly;
    return nullptr;
}

void PlanObjects(const dcf::DeviceFile& file, uint8_t node, NodePlan& plan) {
    for (const auto& [address, sub] : file.subIndices) {
        if (PdoRecordOf(address.index) || !sub.parameterValue || sub.parameterValue->text.empty()) continue;
        if (const auto reason = SkipReason(sub)) {
            ++(plan.skipped.*reason);
            continue;
        }
        if (!sub.configured) continue;  // the reader checked every value it did not read
        auto value = sub.configured->For(node);
        if (auto* error = std::get_if<std::string>(&value))
            throw dcf::FileError{file.path + ":" + std::to_string(sub.parameterValue->line) + ": " +
                                 Hex(address.index) + " sub-index " + std::to_string(address.sub) + " for node " +
                                 std::to_string(node) + ": " + *error};
        plan.objects.push_back(PlannedValue{address, sub.name, std::get<TypedValue>(std::move(value)),
                                            sub.access == AccessType::WriteOnly});
    }
}

}  // namespace

PdoRecord PlannedPdo::Wanted() const {
    std::vector<std::pair<ObjectAddress, uint64_t>> values;
    for (const PlannedValue& sub : subs) values.emplace_back(sub.address, sub.value.Bits().value_or(0));
    return RecordOf(pdo, values);
}

PdoRecord RecordOf(const PdoAddress& pdo, const std::vector<std::pair<ObjectAddress, uint64_t>>& values) {
    PdoRecord record;
    for (const auto& [address, bits] : values) {
        const auto value = static_cast<uint32_t>(bits);
        if (address.index == pdo.CommunicationIndex()) {
            record.communication[address.sub] = value;
        } else if (address.sub == 0) {
            record.entries = static_cast<uint8_t>(value);
        } else {
            if (record.mapping.size() < address.sub) record.mapping.resize(address.sub, 0);
            record.mapping[address.sub - 1u] = value;
        }
    }
    return record;
}

std::variant<NodePlan, dcf::FileError> PlanFor(const dcf::DeviceFile& file, uint8_t node) {
    auto resolved = dcf::Resolve(file, node);
    if (auto* error = std::get_if<dcf::FileError>(&resolved)) return *error;
    NodePlan plan;
    plan.node = node;
    try {
        PlanObjects(file, node, plan);
    } catch (const dcf::FileError& error) {
        return error;
    }
    for (const dcf::ResolvedPdo& pdo : std::get<std::vector<dcf::ResolvedPdo>>(resolved)) {
        PlannedPdo planned{pdo.pdo, {}};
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
