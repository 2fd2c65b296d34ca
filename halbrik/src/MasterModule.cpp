/*
 * Carries out a master's PDO configuration calls as reads and writes of its devices' object
 * dictionaries. Init must come first, then AddNode, which scans a device and caches the COB-ID of
 * each PDO it finds; later calls find a valid PDO by its COB-ID in that cache and then access the
 * device. Changes that take several writes go through WriteSequence, so an early return undoes
 * them. The cache is updated only after the device has accepted a change, which keeps the two in
 * step.
 */
#include "MasterModule.h"

#include <algorithm>

#include "Devices.h"
#include "Halbrik.h"
#include "SdoAbort.h"

namespace halbrik {

namespace {

constexpr uint8_t kNodeModeCanOpen = 1;
// Callers number PDOs from 1 to 0x200. Less one, the highest number still stays inside its block
// of objects: 0x1400 + 0x1FF = 0x15FF.
constexpr uint16_t kMaxPdoNumber = 0x200;
// A COB-ID sub-index holds flag bits above the 11-bit identifier, so cached values are masked with
// this before they are compared.
constexpr uint32_t kCobIdMask = 0x7FF;
// Bit-timing factor a node must be given for each of the master's bit-rate codes.
constexpr uint16_t kBaudFactors[] = {15, 7, 3, 1, 1, 0, 0, 0};

bool IsValid(uint32_t cobId) { return (cobId & kCobIdNotValid) == 0; }

uint16_t CommunicationIndex(PdoType type, uint16_t number) {
    return static_cast<uint16_t>((type == PdoType::Rx ? kRxPdoCommunication : kTxPdoCommunication) + number);
}

uint16_t MappingIndex(PdoType type, uint16_t number) {
    return static_cast<uint16_t>((type == PdoType::Rx ? kRxPdoMapping : kTxPdoMapping) + number);
}

// Only for aborts met while writing mapping entries or their count; the COB-ID writes translate
// their own, because the same code can mean something else there.
uint16_t MappingStatus(uint32_t abort) {
    switch (abort) {
        case sdo::kNoObject:
        case sdo::kNoSubIndex: return HALBRIK_NO_SUCH_OBJECT;
        case sdo::kNotMappable: return HALBRIK_NOT_MAPPABLE;
        case sdo::kLengthExceeded: return HALBRIK_MAPPING_TOO_LONG;
        case sdo::kIncompatible: return HALBRIK_ENTRIES_NOT_WRITTEN;
        case sdo::kValueTooHigh: return HALBRIK_BAD_ENTRY;
        default: return HALBRIK_DEVICE_REFUSED;
    }
}

// The writes of one operation, undone in reverse order unless the operation completes, so that a
// failed operation leaves the device as it found it.
class WriteSequence {
public:
    explicit WriteSequence(Device& device) : device_(device) {}
    // A copy would hold the same steps and undo them a second time.
    WriteSequence(const WriteSequence&) = delete;
    WriteSequence& operator=(const WriteSequence&) = delete;
    ~WriteSequence() {
        if (committed_) return;
        // Newest first, so the undo passes back through the same states: after a refused entry in
        // Remap, the entries written are restored while the count is still 0, then the count, and
        // last the COB-ID that makes the PDO valid. The answers to these writes are not looked at.
        for (auto step = done_.rbegin(); step != done_.rend(); ++step)
            device_.Write(step->index, step->subIndex, step->before);
    }

    // The caller supplies `before`, the value to restore, as nothing is read here. A refused write
    // is not recorded, since it has nothing to undo.
    uint32_t Write(uint16_t index, uint8_t subIndex, uint32_t value, uint32_t before) {
        const uint32_t abort = device_.Write(index, subIndex, value);
        if (abort == sdo::kOk) done_.push_back({index, subIndex, before});
        return abort;
    }
    void Commit() { committed_ = true; }

private:
    struct Step {
        uint16_t index;
        uint8_t subIndex;
        uint32_t before;
    };
    Device& device_;
    std::vector<Step> done_;
    bool committed_ = false;
};

}  // namespace

// bus_ is filled only here, and each device has its own allocation, so the raw Device pointers
// held by added nodes stay good for the module's lifetime.
MasterModule::MasterModule() {
    for (DeviceProfile& profile : StandardDevices()) bus_.push_back(std::make_unique<Device>(std::move(profile)));
}

// Arguments are checked before the running state, and a refused call changes nothing. The bit-rate
// code is kept because AddNode needs it to look up the factor.
uint16_t MasterModule::Init(uint8_t mode, uint8_t baudCode) {
    if (mode != 0) return HALBRIK_BAD_ARGUMENT;
    if (baudCode >= std::size(kBaudFactors)) return HALBRIK_BAD_BIT_RATE;
    if (running_) return HALBRIK_ALREADY_RUNNING;
    running_ = true;
    baudCode_ = baudCode;
    return HALBRIK_OK;
}

// Forgets the added nodes but leaves the devices as they were configured. After the next Init each
// node must be added again, which reads its COB-IDs afresh.
uint16_t MasterModule::Shutdown() {
    if (!running_) return HALBRIK_NOT_RUNNING;
    running_ = false;
    added_.clear();
    return HALBRIK_OK;
}

// Callers may use added_.at(node) without a further check once this returns HALBRIK_OK.
uint16_t MasterModule::CheckNode(uint8_t node) const {
    if (!running_) return HALBRIK_NOT_RUNNING;
    if (node < 1 || node > 127) return HALBRIK_BAD_NODE_ID;
    if (added_.count(node) == 0) return HALBRIK_NODE_NOT_ADDED;
    return HALBRIK_OK;
}

uint16_t MasterModule::AddNode(uint8_t node, uint8_t nodeMode, uint16_t baudFactor, uint16_t sdoTimeoutMs) {
    if (!running_) return HALBRIK_NOT_RUNNING;
    if (node < 1 || node > 127) return HALBRIK_BAD_NODE_ID;
    if (nodeMode != kNodeModeCanOpen || sdoTimeoutMs == 0) return HALBRIK_BAD_ARGUMENT;
    // With bit-rate code 2, for example, the caller must pass kBaudFactors[2], which is 3.
    if (baudFactor != kBaudFactors[baudCode_]) return HALBRIK_BAD_BIT_RATE;
    if (added_.count(node) != 0) return HALBRIK_NODE_ALREADY_ADDED;
    auto device = std::find_if(bus_.begin(), bus_.end(), [node](const auto& d) { return d->NodeId() == node; });
    if (device == bus_.end()) return HALBRIK_NO_ANSWER;

    // The device type answers whether the node is there; then the master learns its PDOs.
    AddedNode added{device->get(), {}};
    uint32_t value = 0;
    if ((*device)->Read(0x1000, 0, value) != sdo::kOk) return HALBRIK_DEVICE_REFUSED;
    // PDOs that are not valid are cached too, so that InstallPdo finds a record to update. The
    // scan of a type ends at the first number that cannot be read: if numbers 0 to 3 answer and 4
    // does not, four PDOs are recorded.
    for (PdoType type : {PdoType::Rx, PdoType::Tx}) {
        for (uint16_t number = 0; number < kMaxPdoNumber; ++number) {
            if ((*device)->Read(CommunicationIndex(type, number), kSubCobId, value) != sdo::kOk) break;
            added.pdos.push_back({type, number, value});
        }
    }
    // The node is entered last, so a refused device type read leaves it not added.
    added_.emplace(node, std::move(added));
    return HALBRIK_OK;
}

uint16_t MasterModule::RemoveNode(uint8_t node) {
    if (const uint16_t status = CheckNode(node); status != HALBRIK_OK) return status;
    added_.erase(node);
    return HALBRIK_OK;
}

// A null `type` matches both directions, and Rx is then found first because the list holds Rx
// before Tx. The pointers returned lead into the node's own list and end with RemoveNode or
// Shutdown.
MasterModule::Target MasterModule::FindInNode(AddedNode& node, uint16_t cobId, const PdoType* type) {
    for (KnownPdo& pdo : node.pdos) {
        if (type != nullptr && pdo.type != *type) continue;
        if (IsValid(pdo.cobId) && (pdo.cobId & kCobIdMask) == cobId) return {node.device, &pdo, &node};
    }
    return {};
}

MasterModule::Target MasterModule::Find(uint32_t cobId) {
    // This must come before the cast to 16 bits: 0x10181 would otherwise be cut to 0x181 and match
    // some other PDO.
    if (cobId > kCobIdMask) return {};
    // The map is walked by rising node ID and COB-IDs are kept unique only within a node, so when
    // nodes 2 and 5 both use 0x181, the PDO of node 2 is the one found.
    for (auto& [id, node] : added_)
        if (Target target = FindInNode(node, static_cast<uint16_t>(cobId), nullptr); target.pdo) return target;
    return {};
}

// `except` is compared by address, so it must point into this node's list. ChangePdoId passes the
// PDO being changed, which may therefore be given the COB-ID it already has.
bool MasterModule::CobIdTaken(const AddedNode& node, uint32_t cobId, const KnownPdo* except) const {
    return std::any_of(node.pdos.begin(), node.pdos.end(), [&](const KnownPdo& pdo) {
        return &pdo != except && IsValid(pdo.cobId) && (pdo.cobId & kCobIdMask) == cobId;
    });
}

uint16_t MasterModule::InstallPdo(uint8_t node, uint32_t cobId, uint8_t type, uint32_t pdoNumber) {
    if (const uint16_t status = CheckNode(node); status != HALBRIK_OK) return status;
    if (type > 1) return HALBRIK_BAD_PDO_TYPE;
    if (pdoNumber < 1 || pdoNumber > kMaxPdoNumber) return HALBRIK_BAD_PDO_NUMBER;
    if (cobId > kCobIdMask) return HALBRIK_RESTRICTED_COB_ID;
    AddedNode& added = added_.at(node);
    const auto pdoType = static_cast<PdoType>(type);
    // From here on the number is 0-based, so PDO number 1 is the object at 0x1400 or 0x1800.
    const auto number = static_cast<uint16_t>(pdoNumber - 1);
    uint32_t current = 0;
    // Asks the device rather than the cache, which also tells a PDO the device does not have from
    // one that is merely not valid.
    const uint32_t abort = added.device->Read(CommunicationIndex(pdoType, number), kSubCobId, current);
    if (abort == sdo::kNoObject) return HALBRIK_BAD_PDO_NUMBER;
    if (abort != sdo::kOk) return HALBRIK_DEVICE_REFUSED;
    if (IsValid(current)) return HALBRIK_PDO_ALREADY_VALID;
    if (CobIdTaken(added, cobId, nullptr)) return HALBRIK_COB_ID_IN_USE;
    switch (added.device->Write(CommunicationIndex(pdoType, number), kSubCobId, cobId)) {
        case sdo::kOk: break;
        case sdo::kInvalidValue: return HALBRIK_RESTRICTED_COB_ID;
        default: return HALBRIK_DEVICE_REFUSED;
    }
    // Without this the PDO would stay not valid in the cache, and no lookup by COB-ID would find
    // it.
    for (KnownPdo& pdo : added.pdos)
        if (pdo.type == pdoType && pdo.number == number) pdo.cobId = cobId;
    return HALBRIK_OK;
}

// Sub-index 0 of a mapping object holds the number of entries in use.
uint16_t MasterModule::ReadEntriesInUse(const Target& target, uint8_t& entries) {
    uint32_t value = 0;
    if (target.device->Read(MappingIndex(target.pdo->type, target.pdo->number), 0, value) != sdo::kOk)
        return HALBRIK_DEVICE_REFUSED;
    entries = static_cast<uint8_t>(value);
    return HALBRIK_OK;
}

// Reads sub-indexes `first` to `last` inclusive, so values[0] belongs to `first`. After a failure
// `values` holds just the entries read up to then.
uint16_t MasterModule::ReadEntries(const Target& target, uint8_t first, uint8_t last, std::vector<uint32_t>& values) {
    values.clear();
    const uint16_t index = MappingIndex(target.pdo->type, target.pdo->number);
    for (uint8_t sub = first; sub <= last; ++sub) {
        uint32_t value = 0;
        if (target.device->Read(index, sub, value) != sdo::kOk) return HALBRIK_DEVICE_REFUSED;
        values.push_back(value);
    }
    return HALBRIK_OK;
}

// The remapping procedure: make the PDO not valid, set sub-index 0 to 0, write the entries from
// `first` on, set sub-index 0 to its new count, make the PDO valid again.
uint16_t MasterModule::Remap(const Target& target, uint8_t entriesInUse, uint8_t first,
                             const std::vector<uint32_t>& before, const std::vector<uint32_t>& after,
                             uint8_t newEntriesInUse) {
    const uint16_t communication = CommunicationIndex(target.pdo->type, target.pdo->number);
    const uint16_t mapping = MappingIndex(target.pdo->type, target.pdo->number);
    // The PDO gets this same COB-ID back at the end, so the cached record needs no update.
    const uint32_t cobId = target.pdo->cobId;
    WriteSequence writes(*target.device);
    if (writes.Write(communication, kSubCobId, cobId | kCobIdNotValid, cobId) != sdo::kOk)
        return HALBRIK_DEVICE_REFUSED;
    if (writes.Write(mapping, 0, 0, entriesInUse) != sdo::kOk) return HALBRIK_DEVICE_REFUSED;
    for (size_t i = 0; i < after.size(); ++i) {
        // Unchanged entries cost no write. `before` must be at least as long as `after`, and both
        // start at sub-index `first`.
        if (after[i] == before[i]) continue;
        const auto sub = static_cast<uint8_t>(first + i);
        if (const uint32_t abort = writes.Write(mapping, sub, after[i], before[i]); abort != sdo::kOk)
            return MappingStatus(abort);
    }
    // The undo value is 0 because the count was set to 0 above.
    if (const uint32_t abort = writes.Write(mapping, 0, newEntriesInUse, 0); abort != sdo::kOk)
        return MappingStatus(abort);
    if (writes.Write(communication, kSubCobId, cobId, cobId | kCobIdNotValid) != sdo::kOk)
        return HALBRIK_DEVICE_REFUSED;
    // Without this the destructor would undo the finished remapping on return.
    writes.Commit();
    return HALBRIK_OK;
}

uint16_t MasterModule::RemovePdo(uint8_t node, uint16_t cobId, uint8_t entry) {
    if (const uint16_t status = CheckNode(node); status != HALBRIK_OK) return status;
    const Target target = FindInNode(added_.at(node), cobId, nullptr);
    if (target.pdo == nullptr) return HALBRIK_NO_SUCH_PDO;
    // Entry 0 stands for the whole PDO. One write does it, so there is nothing to undo, and the
    // record stays in the cache as not valid, ready for InstallPdo.
    if (entry == 0) {
        const uint32_t notValid = target.pdo->cobId | kCobIdNotValid;
        if (target.device->Write(CommunicationIndex(target.pdo->type, target.pdo->number), kSubCobId, notValid) !=
            sdo::kOk)
            return HALBRIK_DEVICE_REFUSED;
        target.pdo->cobId = notValid;
        return HALBRIK_OK;
    }
    uint8_t inUse = 0;
    if (const uint16_t status = ReadEntriesInUse(target, inUse); status != HALBRIK_OK) return status;
    // Also refuses every entry of an empty PDO, so `before` below holds at least one value and the
    // new count cannot fall under 0.
    if (entry > inUse) return HALBRIK_BAD_ENTRY;
    std::vector<uint32_t> before;
    if (const uint16_t status = ReadEntries(target, entry, inUse, before); status != HALBRIK_OK) return status;
    // Closes the gap by moving the later entries down one place. Removing entry 2 of 4 turns
    // sub-indexes 2 to 4 from {b, c, d} into {c, d, 0}, and the count becomes 3.
    std::vector<uint32_t> after(before.begin() + 1, before.end());
    after.push_back(0);
    return Remap(target, inUse, entry, before, after, static_cast<uint8_t>(inUse - 1));
}

uint16_t MasterModule::DynamicPdo(uint8_t node, uint16_t cobId, uint8_t type, uint8_t entry, uint32_t mapping) {
    if (const uint16_t status = CheckNode(node); status != HALBRIK_OK) return status;
    if (type > 1) return HALBRIK_BAD_PDO_TYPE;
    const auto pdoType = static_cast<PdoType>(type);
    const Target target = FindInNode(added_.at(node), cobId, &pdoType);
    if (target.pdo == nullptr) return HALBRIK_NO_SUCH_PDO;
    uint8_t inUse = 0;
    if (const uint16_t status = ReadEntriesInUse(target, inUse); status != HALBRIK_OK) return status;
    // An entry in use is replaced and the one after the last is appended: with 3 in use, 1 to 4
    // are accepted. A gap is refused, as is going past kMaxMappingEntries.
    if (entry < 1 || entry > inUse + 1 || entry > kMaxMappingEntries) return HALBRIK_BAD_ENTRY;
    std::vector<uint32_t> before;
    // Read even when appending, since Remap needs the old value to restore it on failure.
    if (const uint16_t status = ReadEntries(target, entry, entry, before); status != HALBRIK_OK) return status;
    // Replacing entry 2 of 3 keeps the count at 3; writing entry 4 raises it to 4.
    return Remap(target, inUse, entry, before, {mapping}, std::max(inUse, entry));
}

uint16_t MasterModule::ChangePdoId(uint16_t cobId, uint32_t newCobId) {
    if (!running_) return HALBRIK_NOT_RUNNING;
    const Target target = Find(cobId);
    if (target.pdo == nullptr) return HALBRIK_NO_SUCH_PDO;
    if (newCobId > kCobIdMask) return HALBRIK_RESTRICTED_COB_ID;
    if (CobIdTaken(*target.node, newCobId, target.pdo)) return HALBRIK_COB_ID_IN_USE;
    const uint16_t index = CommunicationIndex(target.pdo->type, target.pdo->number);
    const uint32_t old = target.pdo->cobId;
    WriteSequence writes(*target.device);
    if (writes.Write(index, kSubCobId, old | kCobIdNotValid, old) != sdo::kOk) return HALBRIK_DEVICE_REFUSED;
    // The identifier is changed while the PDO is not valid, since CiA 301 does not allow it to
    // change on a valid one; a third write then makes the PDO valid.
    switch (writes.Write(index, kSubCobId, newCobId | kCobIdNotValid, old | kCobIdNotValid)) {
        case sdo::kOk: break;
        case sdo::kInvalidValue: return HALBRIK_RESTRICTED_COB_ID;
        default: return HALBRIK_DEVICE_REFUSED;
    }
    switch (writes.Write(index, kSubCobId, newCobId, newCobId | kCobIdNotValid)) {
        case sdo::kOk: break;
        case sdo::kInvalidValue: return HALBRIK_RESTRICTED_COB_ID;
        default: return HALBRIK_DEVICE_REFUSED;
    }
    writes.Commit();
    // Set only now, because a failure above puts the old COB-ID back in the device.
    target.pdo->cobId = newCobId;
    return HALBRIK_OK;
}

uint16_t MasterModule::SetTxType(uint16_t cobId, uint8_t txType) {
    if (!running_) return HALBRIK_NOT_RUNNING;
    const Target target = Find(cobId);
    if (target.pdo == nullptr) return HALBRIK_NO_SUCH_PDO;
    switch (target.device->Write(CommunicationIndex(target.pdo->type, target.pdo->number), kSubTxType, txType)) {
        case sdo::kOk: return HALBRIK_OK;
        case sdo::kInvalidValue: return HALBRIK_BAD_TX_TYPE;
        default: return HALBRIK_DEVICE_REFUSED;
    }
}

uint16_t MasterModule::SetUseEntry(uint16_t cobId, uint8_t entries) {
    if (!running_) return HALBRIK_NOT_RUNNING;
    const Target target = Find(cobId);
    if (target.pdo == nullptr) return HALBRIK_NO_SUCH_PDO;
    if (entries > kMaxMappingEntries) return HALBRIK_BAD_ENTRY;
    uint8_t inUse = 0;
    if (const uint16_t status = ReadEntriesInUse(target, inUse); status != HALBRIK_OK) return status;
    // With empty lists only the count changes. Raising it from 2 to 4 brings back into use
    // whatever sub-indexes 3 and 4 still hold.
    return Remap(target, inUse, 1, {}, {}, entries);
}

uint16_t MasterModule::SetEventTimer(uint16_t cobId, uint32_t eventTimer) {
    if (!running_) return HALBRIK_NOT_RUNNING;
    const Target target = Find(cobId);
    if (target.pdo == nullptr) return HALBRIK_NO_SUCH_PDO;
    // The value is passed on at full width and the range is left to the device, whose answer tells
    // a timer that is too high from other refusals.
    switch (target.device->Write(CommunicationIndex(target.pdo->type, target.pdo->number), kSubEventTimer,
                                 eventTimer)) {
        case sdo::kOk: return HALBRIK_OK;
        case sdo::kValueTooHigh: return HALBRIK_BAD_EVENT_TIMER;
        default: return HALBRIK_DEVICE_REFUSED;
    }
}

uint16_t MasterModule::ListPdos(uint8_t node, PdoType type, std::vector<uint16_t>& cobIds) const {
    if (const uint16_t status = CheckNode(node); status != HALBRIK_OK) return status;
    cobIds.clear();
    // Answered from the cache, without any access to the device.
    for (const KnownPdo& pdo : added_.at(node).pdos)
        if (pdo.type == type && IsValid(pdo.cobId)) cobIds.push_back(static_cast<uint16_t>(pdo.cobId & kCobIdMask));
    return HALBRIK_OK;
}

uint16_t MasterModule::PdoInfo(uint32_t cobId, PdoDetail& detail) {
    if (!running_) return HALBRIK_NOT_RUNNING;
    const Target target = Find(cobId);
    if (target.pdo == nullptr) return HALBRIK_NO_SUCH_PDO;
    const uint16_t communication = CommunicationIndex(target.pdo->type, target.pdo->number);
    uint32_t readCobId = 0;
    uint32_t txType = 0;
    uint32_t timer = 0;
    uint8_t entries = 0;
    if (target.device->Read(communication, kSubCobId, readCobId) != sdo::kOk ||
        target.device->Read(communication, kSubTxType, txType) != sdo::kOk ||
        target.device->Read(communication, kSubEventTimer, timer) != sdo::kOk)
        return HALBRIK_DEVICE_REFUSED;
    // The device no longer holds what the cache says, so the PDO asked for is not there under this
    // COB-ID.
    if (readCobId != target.pdo->cobId) return HALBRIK_NO_SUCH_PDO;
    if (const uint16_t status = ReadEntriesInUse(target, entries); status != HALBRIK_OK) return status;
    std::vector<uint32_t> mapping;
    if (entries > 0) {
        if (const uint16_t status = ReadEntries(target, 1, entries, mapping); status != HALBRIK_OK) return status;
    }
    // Filled in only after every read has succeeded, so a failed call leaves `detail` untouched.
    detail.type = target.pdo->type;
    detail.nodeId = target.device->NodeId();
    detail.transmissionType = static_cast<uint8_t>(txType);
    detail.eventTimer = static_cast<uint16_t>(timer);
    detail.entries = entries;
    std::copy(mapping.begin(), mapping.end(), detail.mapping);
    return HALBRIK_OK;
}

}  // namespace halbrik
