/*
 * Plays the CANopen master library in memory, so that commands run without a bus. Most calls take
 * the lock, log their text in calls, let the test's fault choose a failing status, and only then
 * act on nodes. PDO record calls work on a node's rx and tx lists, while Upload and Download reach
 * the same records as single objects through Lookup and Store. What one path writes, the other
 * therefore reads back. The logged texts are an interface: tests and their faults match on them.
 */
#include "FakeCliLibrary.h"

#include <algorithm>

#include "cli/base/Hex.h"
#include "cli/dcf/PdoRange.h"

namespace cli::testing {

namespace {

std::string HexBare(uint64_t value) { return Hex(value, kBareHex); }

std::string Kind(PdoKind kind) { return kind == PdoKind::Rx ? "rx" : "tx"; }

// Upload and Download both log this text, so a fault can pick out one object by node, index and
// sub-index.
std::string Where(uint8_t node, ObjectAddress address) {
    return std::to_string(node) + " " + HexBare(address.index) + " " + std::to_string(address.sub);
}

// Goes from the last byte down, so the first byte ends up lowest: F2 04 gives 0x4F2. No bytes give
// 0, and beyond eight bytes only the first eight count.
uint64_t Little(std::span<const uint8_t> data) {
    uint64_t value = 0;
    for (size_t i = data.size(); i-- > 0;) value = value << 8 | data[i];
    return value;
}

// False for an index outside the PDO records, which PdoOf must not be given.
bool IsCommunication(uint16_t index) {
    const auto at = PdoRecordOf(index);
    return at && at->record == PdoRecordKind::Communication;
}

bool IsMapping(uint16_t index) { return IsMappingRecord(index); }

// The PDO a record index belongs to.
std::pair<PdoKind, uint16_t> PdoOf(uint16_t index) {
    // The result is used unchecked, so callers must first know that the index is a PDO record's.
    const PdoAddress pdo = PdoRecordOf(index)->pdo;
    return {pdo.kind, pdo.number};
}

// Chooses the status that accompanies an abort code: 0x08000022, which Download sets for PDO
// records of an operational node, gives kWrongDeviceState. Callers rule out 0 first, since it
// would come back as kDeviceRefused.
uint16_t Refusal(uint32_t abortCode) { return abortCode == 0x08000022 ? status::kWrongDeviceState : status::kDeviceRefused; }

}  // namespace

// Stores the value low byte first: 0x4F2 with size 4 becomes F2 04 00 00. The size must not exceed
// 8, the width of the value being shifted.
FakeObject ObjectValue(uint64_t value, size_t size, FakeAccess access) {
    FakeObject object;
    for (size_t i = 0; i < size; ++i) object.bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    object.access = access;
    return object;
}

// A maxSize other than 0 lets Download store any length up to it; with 0, new data must be exactly
// as long as the present bytes.
FakeObject ObjectText(const std::string& text, size_t maxSize, FakeAccess access) {
    FakeObject object;
    object.bytes.assign(text.begin(), text.end());
    object.maxSize = maxSize;
    object.access = access;
    return object;
}

// Sub-indices 1, 2 and 5 must be present, because ListPdos and GetPdoInfo fetch them with at(),
// which throws on a missing key.
PdoRecord Record(uint32_t cobId, uint8_t txType, std::vector<uint32_t> entries) {
    PdoRecord record;
    record.communication = {{0, 5}, {1, cobId}, {2, txType}, {3, 0}, {5, 0}};
    // Counted before the padding: one entry gives a count of 1 and a mapping of that entry and
    // seven zeros. After the resize the count would be 8.
    record.entries = static_cast<uint8_t>(entries.size());
    entries.resize(8, 0);
    record.mapping = entries;
    return record;
}

// The fault is asked outside the lock, so that a test's fault may wait without holding up the
// calls for other nodes.
uint16_t FakeCliLibrary::Call(std::unique_lock<std::mutex>& lock, const std::string& text) {
    // Logged before the fault is asked, so calls that fail appear in the log too.
    calls.push_back(text);
    if (!fault) return 0;
    // Copied while the lock is held, since the member itself must not be read after unlocking.
    // Other calls may change nodes in that gap, so callers look nodes up only after Call returns.
    const auto asked = fault;
    lock.unlock();
    const uint16_t s = asked(text);
    lock.lock();
    return s;
}

// Numbers start at 1. The pointer leads into nodes itself, so writes through it change the device,
// and it may be used only while the caller holds the lock.
PdoRecord* FakeCliLibrary::Find(uint8_t node, PdoKind kind, uint16_t number) {
    auto found = nodes.find(node);
    if (found == nodes.end()) return nullptr;
    auto& records = kind == PdoKind::Rx ? found->second.rx : found->second.tx;
    // A record with no communication sub-index stands for a gap in the device's records.
    if (number < 1 || number > records.size() || records[number - 1].communication.empty()) return nullptr;
    return &records[number - 1];
}

uint16_t FakeCliLibrary::InitMaster(uint8_t slot, uint8_t baudCode) {
    std::unique_lock lock(mutex_);
    // Logged directly rather than through Call: initStatus decides the outcome, and the fault is
    // not asked.
    calls.push_back("init " + std::to_string(slot) + " " + std::to_string(baudCode));
    running = initStatus == 0;
    return initStatus;
}

uint16_t FakeCliLibrary::ShutdownMaster(uint8_t slot) {
    std::unique_lock lock(mutex_);
    // The fault is not asked here either, so a shutdown succeeds whatever failures a test sets up.
    calls.push_back("shutdown " + std::to_string(slot));
    running = false;
    added_.clear();
    return 0;
}

uint16_t FakeCliLibrary::AddNode(uint8_t, uint8_t node, uint16_t, uint16_t) {
    std::unique_lock lock(mutex_);
    if (const uint16_t s = Call(lock, "add " + std::to_string(node)); s != 0) return s;
    // Checked after the fault, so a test can give an absent node some other status than 7.
    if (nodes.count(node) == 0) return 7;
    added_[node] = true;
    return 0;
}

uint16_t FakeCliLibrary::ListPdos(uint8_t, uint8_t node, PdoKind kind, std::vector<uint16_t>& cobIds) {
    std::unique_lock lock(mutex_);
    if (const uint16_t s = Call(lock, "list " + std::to_string(node) + " " + Kind(kind)); s != 0) return s;
    cobIds.clear();
    // Throws for a node that is not in the map, so the node must be one that AddNode would accept.
    const FakeNode& n = nodes.at(node);
    for (const PdoRecord& r : kind == PdoKind::Rx ? n.rx : n.tx) {
        if (r.communication.empty()) continue;
        const uint32_t cobId = r.communication.at(1);
        // Lists valid PDOs only, at most ten, with no sign that more exist. The mask keeps the
        // 11-bit identifier and drops the flag bits above it.
        if ((cobId & kCobIdNotValid) == 0 && cobIds.size() < 10) cobIds.push_back(static_cast<uint16_t>(cobId & 0x7FF));
    }
    return 0;
}

uint16_t FakeCliLibrary::GetPdoInfo(uint8_t, uint16_t cobId, PdoInfo& info) {
    std::unique_lock lock(mutex_);
    if (const uint16_t s = Call(lock, "info " + Hex(cobId, kBareHex)); s != 0) return s;
    for (auto& [id, n] : nodes) {
        for (const auto* records : {&n.rx, &n.tx}) {
            for (const PdoRecord& r : *records) {
                // The stored value is compared whole, flags included, so a record marked not valid
                // does not match its bare COB-ID. The first match ends the search, with a node's
                // Rx records tried before its Tx records.
                if (r.communication.empty() || r.communication.at(1) != cobId) continue;
                info.transmissionType = static_cast<uint8_t>(r.communication.at(2));
                info.eventTimer = static_cast<uint16_t>(r.communication.at(5));
                // Cutting the count to 8, the length Record gives every mapping, keeps the copy
                // inside it even for a count of 0xFF.
                info.mapping.assign(r.mapping.begin(), r.mapping.begin() + std::min<size_t>(*r.entries, 8));
                return 0;
            }
        }
    }
    return 11;
}

// The flags add up: with all three set, seven names come back. They alter this list only; the
// calls below do not consult them.
std::vector<std::string> FakeCliLibrary::MissingExports() const {
    std::vector<std::string> missing;
    if (lacksExports) missing = {"HalbrikReadPdoRecord", "HalbrikNmt"};
    if (lacksReadObjects) missing.emplace_back("HalbrikReadObjects");
    if (lacksValueExports)
        missing.insert(missing.end(),
                       {"HalbrikSetSdoTimeout", "HalbrikUpload", "HalbrikDownload", "HalbrikWritePdoRecordHeld"});
    return missing;
}

uint16_t FakeCliLibrary::ReadPdoRecord(uint8_t, uint8_t node, PdoAddress pdo, const RecordParts& parts,
                                       PdoRecord& record, uint32_t& abortCode) {
    std::unique_lock lock(mutex_);
    abortCode = 0;
    if (const uint16_t s = Call(lock, "read " + std::to_string(node) + " " + Kind(pdo.kind) + " " + std::to_string(pdo.number));
        s != 0)
        return s;
    if (nodes.count(node) == 0) return status::kNoAnswer;
    const PdoRecord* held = Find(node, pdo.kind, pdo.number);
    if (held == nullptr) {
        abortCode = 0x06020000;
        return 14;
    }
    // Cleared only once the record is found, so a failed read leaves the caller's record as it
    // was. Sub-indices the device lacks are simply absent from the result.
    record = {};
    for (uint8_t sub : parts.communication)
        if (auto v = held->communication.find(sub); v != held->communication.end()) record.communication[sub] = v->second;
    if (parts.mapping) {
        // The count is passed on as held, even 0xFE or 0xFF; when the mapping was not asked for,
        // it stays unset.
        record.entries = held->entries;
        // As the library reads them: a multiplexed PDO's 0xFE or 0xFF counts no entries.
        const bool multiplexed = *held->entries >= 0xFE;
        // With a count of 1 and entriesAtLeast 3, three entries are returned, two of them beyond
        // the count. The mapping's own size is the upper limit.
        const size_t n = multiplexed ? 0
                                     : std::min<size_t>(std::max<size_t>(*held->entries, parts.entriesAtLeast),
                                                        held->mapping.size());
        record.mapping.assign(held->mapping.begin(), held->mapping.begin() + static_cast<long>(n));
    }
    return 0;
}

uint16_t FakeCliLibrary::WritePdoRecord(uint8_t, uint8_t node, PdoAddress pdo, const PdoRecord& record,
                                        uint32_t& abortCode) {
    std::unique_lock lock(mutex_);
    abortCode = 0;
    const uint16_t s = Call(lock, "write " + std::to_string(node) + " " + Kind(pdo.kind) + " " + std::to_string(pdo.number));
    return ApplyRecord(s, node, pdo, record, abortCode);
}

uint16_t FakeCliLibrary::WritePdoRecordHeld(uint8_t, uint8_t node, PdoAddress pdo,
                                            const PdoRecord& record, const PdoRecord& held, uint32_t& abortCode) {
    std::unique_lock lock(mutex_);
    abortCode = 0;
    // Kept for tests to inspect and not compared with the device's record. It is set before the
    // fault is asked, so it is there after a failed call too.
    lastHeld = held;
    const uint16_t s = Call(lock, "write-held " + std::to_string(node) + " " + Kind(pdo.kind) + " " + std::to_string(pdo.number));
    return ApplyRecord(s, node, pdo, record, abortCode);
}

// The shared second half of both record writes, run under the caller's lock with the status the
// fault gave.
uint16_t FakeCliLibrary::ApplyRecord(uint16_t s, uint8_t node, PdoAddress pdo, const PdoRecord& record,
                                     uint32_t& abortCode) {
    // Statuses 27 and 29 are returned to the caller like other failures, but the write still takes
    // effect first.
    if (s != 0 && s != 27 && s != 29) return s;
    if (nodes.count(node) == 0) return status::kNoAnswer;
    PdoRecord* held = Find(node, pdo.kind, pdo.number);
    if (held == nullptr) return 14;
    // Refused before anything is changed, so the record stays whole; Nmt sets and clears this
    // state.
    if (nodes.at(node).operational) {
        abortCode = 0x08000022;
        return 26;
    }
    // Merges into the held record: sub-indices not given keep their values. The mapping is touched
    // only when a count is given, and old entries past the new ones stay stored.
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
    std::unique_lock lock(mutex_);
    abortCode = 0;
    if (const uint16_t s = Call(lock, "object-read " + std::to_string(node) + " " + Hex(index, kBareHex) + " " +
                                std::to_string(subIndex));
        s != 0)
        return s;
    return ReadSmall(node, index, subIndex, value, abortCode);
}

uint16_t FakeCliLibrary::ReadObjects(uint8_t, std::vector<ObjectRead>& reads) {
    std::unique_lock lock(mutex_);
    // The whole batch makes one log entry. The reads in it are put to the fault one by one but not
    // logged.
    if (const uint16_t s = Call(lock, "read-objects " + std::to_string(reads.size())); s != 0) return s;
    std::map<uint8_t, bool> silent;  // a node that left a read unanswered is asked nothing more
    uint16_t result = 0;
    for (ObjectRead& read : reads) {
        read.abortCode = 0;
        read.value = 0;
        // For reads of nodes 5, 5 and 6 where the first goes unanswered, the second gets kNoAnswer
        // unasked and node 6 is still read. An unavailable bus instead ends the batch for every
        // later read.
        if (result == status::kBusUnavailable || silent[read.node]) {
            read.status = result == status::kBusUnavailable ? result : status::kNoAnswer;
            continue;
        }
        const auto asked = fault;
        // The same text as ReadObject logs, so one fault serves single and batched reads alike.
        const uint16_t s = asked ? asked("object-read " + std::to_string(read.node) + " " +
                                         Hex(read.address.index, kBareHex) + " " + std::to_string(read.address.sub))
                                 : 0;
        read.status = s != 0 ? s : ReadSmall(read.node, read.address.index, read.address.sub, read.value, read.abortCode);
        if (read.status == status::kNoAnswer) silent[read.node] = true;
        if (read.status == status::kBusUnavailable) result = read.status;
    }
    // Other failures of single reads do not show here, so callers must look at each read's own
    // status.
    return result;
}

uint16_t FakeCliLibrary::ReadSmall(uint8_t node, uint16_t index, uint8_t subIndex, uint32_t& value,
                                   uint32_t& abortCode) {
    if (nodes.count(node) == 0) return status::kNoAnswer;
    const FakeNode& n = nodes.at(node);
    // A dictionary entry for 0x1018 takes precedence over the node's identity fields. PDO records
    // are not looked up here; they are reached through ReadPdoRecord or Upload.
    if (index != 0x1018 || n.objects.count({index, subIndex}) != 0) {
        // Another object of 1 to 4 bytes from the dictionary, as the library's small read takes it.
        const auto found = n.objects.find({index, subIndex});
        if (found == n.objects.end() || found->second.bytes.empty() || found->second.bytes.size() > 4) {
            abortCode = found == n.objects.end() ? 0x06020000 : 0x06070010;
            return 24;
        }
        const FakeObject& object = found->second;
        if (object.silent) return status::kNoAnswer;
        // An object's own readAbort outranks the write-only check, so a test can force a
        // particular code.
        abortCode = object.readAbort != 0 ? object.readAbort : object.access == FakeAccess::wo ? 0x06010001 : 0;
        if (abortCode != 0) return Refusal(abortCode);
        value = static_cast<uint32_t>(Little(object.bytes));
        return 0;
    }
    if (!n.hasIdentity || subIndex < 1 || subIndex > 3) {
        abortCode = 0x06020000;
        return 24;
    }
    value = subIndex == 1 ? n.vendor : subIndex == 2 ? n.product : 1;
    return 0;
}

uint16_t FakeCliLibrary::WriteObject(uint8_t, uint8_t node, uint16_t index, uint8_t subIndex, uint32_t value, uint8_t size,
                                     uint32_t& abortCode) {
    std::unique_lock lock(mutex_);
    abortCode = 0;
    if (const uint16_t s = Call(lock, "object-write " + std::to_string(node) + " " + Hex(index, kBareHex) + " " +
                                std::to_string(subIndex) + " " + Hex(value, kBareHex));
        s != 0)
        return s;
    if (nodes.count(node) == 0) return status::kNoAnswer;
    // Counted before the dictionary is searched, so a node needs no 0x1010 object to be saved. Any
    // other value goes on to the dictionary like an ordinary write.
    if (index == 0x1010 && subIndex == 1 && value == 0x65766173) {
        ++nodes.at(node).saves;
        return 0;
    }
    FakeNode& n = nodes.at(node);
    const auto found = n.objects.find({index, subIndex});
    if (found == n.objects.end()) {
        abortCode = 0x08000020;
        return 24;
    }
    FakeObject& object = found->second;
    // A silent object gives kLeftChanged for a write but kNoAnswer for a read; its bytes stay
    // unchanged here.
    if (object.silent) return status::kLeftChanged;
    const bool readOnly = object.access == FakeAccess::ro || object.access == FakeAccess::constant;
    // The first condition that holds decides the code: the object's own writeAbort, then read-only
    // access, then a size differing from the present one where maxSize is 0.
    abortCode = object.writeAbort != 0 ? object.writeAbort
                : readOnly             ? 0x06010002
                : object.maxSize == 0 && object.bytes.size() != size ? 0x06070010
                                                                      : 0;
    if (abortCode != 0) return Refusal(abortCode);
    object.bytes.clear();
    for (size_t i = 0; i < size; ++i) object.bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return 0;
}

uint16_t FakeCliLibrary::Nmt(uint8_t, uint8_t node, uint8_t command) {
    std::unique_lock lock(mutex_);
    if (const uint16_t s = Call(lock, "nmt " + std::to_string(node) + " " + Hex(command, kBareHex)); s != 0) return s;
    // NMT commands get no reply, so one sent to an absent node still returns 0. Commands other
    // than these two are logged without effect.
    if (auto found = nodes.find(node); found != nodes.end()) {
        if (command == nmt::kStart) found->second.operational = true;
        if (command == nmt::kEnterPreOperational) found->second.operational = false;
    }
    return 0;
}

uint16_t FakeCliLibrary::SetSdoTimeout(uint8_t slot, uint16_t timeoutMs) {
    std::unique_lock lock(mutex_);
    if (const uint16_t s = Call(lock, "timeout " + std::to_string(slot) + " " + std::to_string(timeoutMs)); s != 0) return s;
    sdoTimeoutMs = timeoutMs;
    return 0;
}

// Returns a copy, so changes must go through Store. The node must exist. abortCode may be left set
// even when an object is found, so callers clear it after a hit.
std::optional<FakeObject> FakeCliLibrary::Lookup(uint8_t node, ObjectAddress address, uint32_t& abortCode) {
    const FakeNode& n = nodes.at(node);
    if (const auto found = n.objects.find(address); found != n.objects.end()) return found->second;
    abortCode = 0x06020000;
    if (address.index == 0x1018) {
        if (!n.hasIdentity) return std::nullopt;
        switch (address.sub) {
            case 0: return ObjectValue(3, 1, FakeAccess::constant);
            case 1: return ObjectValue(n.vendor, 4, FakeAccess::ro);
            case 2: return ObjectValue(n.product, 4, FakeAccess::ro);
            case 3: return ObjectValue(1, 4, FakeAccess::ro);
            default: abortCode = 0x06090011; return std::nullopt;
        }
    }
    if (IsCommunication(address.index) || IsMapping(address.index)) {
        const auto [kind, number] = PdoOf(address.index);
        const auto& records = kind == PdoKind::Rx ? n.rx : n.tx;
        if (number > records.size() || records[number - 1].communication.empty()) return std::nullopt;
        const PdoRecord& record = records[number - 1];
        // The record exists from here on, so a miss concerns the sub-index alone and gets a
        // different code from a missing index.
        abortCode = 0x06090011;
        const FakeAccess access = address.sub == 0 ? FakeAccess::ro : FakeAccess::rw;
        if (IsCommunication(address.index)) {
            const auto value = record.communication.find(address.sub);
            const uint8_t size = dcf::StandardSizeOf(PdoRecordKind::Communication, address.sub);
            if (value == record.communication.end() || size == 0) return std::nullopt;
            return ObjectValue(value->second, size, access);
        }
        // Sub-index 0 of a mapping is its entry count and stays writable, unlike sub-index 0 of a
        // communication record.
        if (address.sub == 0) return ObjectValue(record.entries.value_or(0), 1, FakeAccess::rw);
        // Bounded by the stored slots, not by the count: with a count of 1 and eight slots,
        // sub-index 8 is found and 9 is not. This lets entries be written before the count is
        // raised.
        if (address.sub > record.mapping.size()) return std::nullopt;
        return ObjectValue(record.mapping[address.sub - 1u], 4, FakeAccess::rw);
    }
    // If only 0x2000 sub-index 1 is held, asking for its sub-index 5 gives 0x06090011, while
    // 0x2001 keeps 0x06020000.
    for (const auto& [other, object] : n.objects)
        if (other.index == address.index) abortCode = 0x06090011;
    return std::nullopt;
}

// Relies on Download's checks: Lookup has found the object, and identity values built from the
// node's fields are read-only. An address not in the dictionary is therefore an existing PDO
// record's, with its sub-index in range.
void FakeCliLibrary::Store(uint8_t node, ObjectAddress address, std::span<const uint8_t> data) {
    FakeNode& n = nodes.at(node);
    if (const auto found = n.objects.find(address); found != n.objects.end()) {
        found->second.bytes.assign(data.begin(), data.end());
        return;
    }
    const auto [kind, number] = PdoOf(address.index);
    PdoRecord& record = (kind == PdoKind::Rx ? n.rx : n.tx)[number - 1];
    const uint32_t value = static_cast<uint32_t>(Little(data));
    if (IsCommunication(address.index))
        record.communication[address.sub] = value;
    else if (address.sub == 0)
        record.entries = static_cast<uint8_t>(value);
    else
        record.mapping[address.sub - 1u] = value;
}

uint16_t FakeCliLibrary::Upload(uint8_t, uint8_t node, ObjectAddress address, std::vector<uint8_t>& data,
                                uint32_t capacity, uint32_t& abortCode) {
    std::unique_lock lock(mutex_);
    abortCode = 0;
    data.clear();
    if (const uint16_t s = Call(lock, "upload " + Where(node, address)); s != 0) return s;
    if (nodes.count(node) == 0) return status::kNoAnswer;
    const std::optional<FakeObject> object = Lookup(node, address, abortCode);
    if (!object) return status::kDeviceRefused;
    // Lookup leaves its provisional code behind for identity objects and PDO records, which would
    // otherwise pass for a refusal.
    abortCode = 0;
    if (object->silent) return status::kNoAnswer;
    abortCode = object->readAbort != 0 ? object->readAbort : object->access == FakeAccess::wo ? 0x06010001 : 0;
    if (abortCode != 0) return Refusal(abortCode);
    // An object too large for the caller is not cut short: data stays empty and the call fails.
    if (object->bytes.size() > capacity) {
        abortCode = 0x05040005;
        return status::kProtocolError;
    }
    data = object->bytes;
    return 0;
}

uint16_t FakeCliLibrary::Download(uint8_t, uint8_t node, ObjectAddress address, std::span<const uint8_t> data,
                                  uint32_t& abortCode) {
    std::unique_lock lock(mutex_);
    abortCode = 0;
    // The bytes follow the address in the log, so tests can check what was sent; without data
    // there is no trailing space.
    if (const uint16_t s = Call(lock, "download " + Where(node, address) + (data.empty() ? "" : " " + HexBytes(data))); s != 0)
        return s;
    if (nodes.count(node) == 0) return status::kNoAnswer;
    const std::optional<FakeObject> object = Lookup(node, address, abortCode);
    if (!object) return status::kDeviceRefused;
    abortCode = 0;
    if (object->silent) return status::kLeftChanged;
    const bool readOnly = object->access == FakeAccess::ro || object->access == FakeAccess::constant;
    // For a 4-byte object with maxSize 0, five bytes give 0x06070012 and two give 0x06070013. With
    // maxSize 8, anything from 0 to 8 bytes fits.
    const size_t most = object->maxSize != 0 ? object->maxSize : object->bytes.size();
    const bool pdo = IsCommunication(address.index) || IsMapping(address.index);
    // The first condition that holds wins, so on an operational node a PDO record write of the
    // wrong length reports the state, not the length.
    abortCode = object->writeAbort != 0                            ? object->writeAbort
                : readOnly                                         ? 0x06010002
                : pdo && nodes.at(node).operational                ? 0x08000022
                : data.size() > most                               ? 0x06070012
                : object->maxSize == 0 && data.size() < most       ? 0x06070013
                                                                   : 0;
    if (abortCode != 0) return Refusal(abortCode);
    // Reached only when every check has passed, so a refused download leaves the object as it was.
    Store(node, address, data);
    return 0;
}

}  // namespace cli::testing
