#include "FakeCliLibrary.h"

#include <algorithm>

#include "cli/base/Hex.h"

namespace cli::testing {

namespace {

std::string Kind(PdoKind kind) { return kind == PdoKind::Rx ? "rx" : "tx"; }

}  // namespace

PdoRecord Record(uint32_t cobId, uint8_t txType, std::vector<uint32_t> entries) {
    PdoRecord record;
    record.communication = {{0, 5}, {1, cobId}, {2, txType}, {3, 0}, {5, 0}};
    record.entries = static_cast<uint8_t>(entries.size());
    entries.resize(8, 0);
    record.mapping = entries;
    return record;
}

uint16_t FakeCliLibrary::Call(const std::string& text) {
    calls.push_back(text);
    return fault ? fault(text) : 0;
}

PdoRecord* FakeCliLibrary::Find(uint8_t node, PdoKind kind, uint16_t number) {
    auto found = nodes.find(node);
    if (found == nodes.end()) return nullptr;
    auto& records = kind == PdoKind::Rx ? found->second.rx : found->second.tx;
    // A record with no communication sub-index stands for a gap in the device's records.
    if (number < 1 || number > records.size() || records[number - 1].communication.empty()) return nullptr;
    return &records[number - 1];
}

uint16_t FakeCliLibrary::InitMaster(uint8_t slot, uint8_t baudCode) {
    calls.push_back("init " + std::to_string(slot) + " " + std::to_string(baudCode));
    running = initStatus == 0;
    return initStatus;
}

uint16_t FakeCliLibrary::ShutdownMaster(uint8_t slot) {
    calls.push_back("shutdown " + std::to_string(slot));
    running = false;
    added_.clear();
    return 0;
}

uint16_t FakeCliLibrary::AddNode(uint8_t, uint8_t node, uint16_t, uint16_t) {
    if (const uint16_t s = Call("add " + std::to_string(node)); s != 0) return s;
    if (nodes.count(node) == 0) return 7;
    added_[node] = true;
    return 0;
}

uint16_t FakeCliLibrary::ListPdos(uint8_t, uint8_t node, PdoKind kind, std::vector<uint16_t>& cobIds) {
    if (const uint16_t s = Call("list " + std::to_string(node) + " " + Kind(kind)); s != 0) return s;
    cobIds.clear();
    const FakeNode& n = nodes.at(node);
    for (const PdoRecord& r : kind == PdoKind::Rx ? n.rx : n.tx) {
        if (r.communication.empty()) continue;
        const uint32_t cobId = r.communication.at(1);
        if ((cobId & kCobIdNotValid) == 0 && cobIds.size() < 10) cobIds.push_back(static_cast<uint16_t>(cobId & 0x7FF));
    }
    return 0;
}

uint16_t FakeCliLibrary::GetPdoInfo(uint8_t, uint16_t cobId, PdoInfo& info) {
    if (const uint16_t s = Call("info " + Hex(cobId, kBareHex)); s != 0) return s;
    for (auto& [id, n] : nodes) {
        for (const auto* records : {&n.rx, &n.tx}) {
            for (const PdoRecord& r : *records) {
                if (r.communication.empty() || r.communication.at(1) != cobId) continue;
                info.transmissionType = static_cast<uint8_t>(r.communication.at(2));
                info.eventTimer = static_cast<uint16_t>(r.communication.at(5));
                info.mapping.assign(r.mapping.begin(), r.mapping.begin() + std::min<size_t>(*r.entries, 8));
                return 0;
            }
        }
    }
    return 11;
}

std::vector<std::string> FakeCliLibrary::MissingExports() const {
    if (!lacksExports) return {};
    return {"HalbrikReadPdoRecord", "HalbrikNmt"};
}

uint16_t FakeCliLibrary::ReadPdoRecord(uint8_t, uint8_t node, PdoKind kind, uint16_t number, const RecordParts& parts,
                                       PdoRecord& record, uint32_t& abortCode) {
    abortCode = 0;
    if (const uint16_t s = Call("read " + std::to_string(node) + " " + Kind(kind) + " " + std::to_string(number));
        s != 0)
        return s;
    if (!added_[node]) return 8;
    const PdoRecord* held = Find(node, kind, number);
    if (held == nullptr) {
        abortCode = 0x06020000;
        return 14;
    }
    record = {};
    for (uint8_t sub : parts.communication)
        if (auto v = held->communication.find(sub); v != held->communication.end()) record.communication[sub] = v->second;
    if (parts.mapping) {
        record.entries = held->entries;
        const size_t n = std::min<size_t>(std::max<size_t>(*held->entries, parts.entriesAtLeast), held->mapping.size());
        record.mapping.assign(held->mapping.begin(), held->mapping.begin() + static_cast<long>(n));
    }
    return 0;
}

uint16_t FakeCliLibrary::WritePdoRecord(uint8_t, uint8_t node, PdoKind kind, uint16_t number, const PdoRecord& record,
                                        uint32_t& abortCode) {
    abortCode = 0;
    const uint16_t s = Call("write " + std::to_string(node) + " " + Kind(kind) + " " + std::to_string(number));
    if (s != 0 && s != 27 && s != 29) return s;
    if (!added_[node]) return 8;
    PdoRecord* held = Find(node, kind, number);
    if (held == nullptr) return 14;
    if (nodes.at(node).operational) {
        abortCode = 0x08000022;
        return 26;
    }
    for (const auto& [sub, value] : record.communication) held->communication[sub] = value;
    if (record.entries) {
        held->entries = record.entries;
        for (size_t i = 0; i < record.mapping.size(); ++i) {
            if (i >= held->mapping.size()) held->mapping.resize(i + 1, 0);
            held->mapping[i] = record.mapping[i];
        }
    }
    return s;
}

uint16_t FakeCliLibrary::ReadObject(uint8_t, uint8_t node, uint16_t index, uint8_t subIndex, uint32_t& value,
                                    uint32_t& abortCode) {
    abortCode = 0;
    if (const uint16_t s = Call("object-read " + std::to_string(node) + " " + Hex(index, kBareHex) + " " +
                                std::to_string(subIndex));
        s != 0)
        return s;
    const FakeNode& n = nodes.at(node);
    if (index != 0x1018 || !n.hasIdentity || subIndex < 1 || subIndex > 3) {
        abortCode = 0x06020000;
        return 24;
    }
    value = subIndex == 1 ? n.vendor : subIndex == 2 ? n.product : 1;
    return 0;
}

uint16_t FakeCliLibrary::WriteObject(uint8_t, uint8_t node, uint16_t index, uint8_t subIndex, uint32_t value, uint8_t,
                                     uint32_t& abortCode) {
    abortCode = 0;
    if (const uint16_t s = Call("object-write " + std::to_string(node) + " " + Hex(index, kBareHex) + " " +
                                std::to_string(subIndex) + " " + Hex(value, kBareHex));
        s != 0)
        return s;
    if (index == 0x1010 && subIndex == 1 && value == 0x65766173) {
        ++nodes.at(node).saves;
        return 0;
    }
    abortCode = 0x08000020;
    return 24;
}

uint16_t FakeCliLibrary::Nmt(uint8_t, uint8_t node, uint8_t command) {
    if (const uint16_t s = Call("nmt " + std::to_string(node) + " " + Hex(command, kBareHex)); s != 0) return s;
    if (auto found = nodes.find(node); found != nodes.end()) {
        if (command == nmt::kStart) found->second.operational = true;
        if (command == nmt::kEnterPreOperational) found->second.operational = false;
    }
    return 0;
}

}  // namespace cli::testing
