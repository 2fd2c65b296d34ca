/*
 * Carries out one slot's operations on the PDOs and objects of its nodes. Start hands it the
 * object access, AddNode reads a node's PDO identifiers into a list, and later operations look a
 * PDO up in that list by its COB-ID rather than asking the device. An operation checks its
 * arguments, then reads or writes through access_, and changes the list after the device has taken
 * the write. Nodes that were not added are open to the record and object calls, and what those
 * learn of their PDOs is kept apart in seen_ until Shutdown or AddNode clears it.
 */
#include "MasterModule.h"

#include <algorithm>

#include "AccessStatus.h"
#include "HalbrikRecords.h"
#include "PdoRecordReader.h"
#include "PdoRecordWriter.h"
#include "WriteSequence.h"
#include "sdo/SdoAbort.h"

namespace halbrik {

namespace {

constexpr uint8_t kNodeModeCanOpen = 1;
constexpr uint16_t kMaxPdoNumber = kPdoRecordsPerKind;
// Bit-timing factor a node must be given for each of the master's bit-rate codes.
constexpr uint16_t kBaudFactors[] = {15, 7, 3, 1, 1, 0, 0, 0};
// Sizes of the entries the master writes, in bytes.
constexpr uint8_t kU8 = 1;
constexpr uint8_t kU16 = 2;
constexpr uint8_t kU32 = 4;
constexpr uint32_t kMaxEventTimer = 0xFFFF;

// The flag bit is set when the PDO does not exist, so a clear bit means valid. Such PDOs stay in
// the lists with their flag, and the searches by identifier pass over them.
bool IsValid(uint32_t cobId) { return (cobId & kCobIdNotValid) == 0; }

bool IsNmtCommand(uint8_t command) {
    switch (command) {
        case HALBRIK_NMT_START:
        case HALBRIK_NMT_STOP:
        case HALBRIK_NMT_ENTER_PRE_OPERATIONAL:
        case HALBRIK_NMT_RESET_NODE:
        case HALBRIK_NMT_RESET_COMMUNICATION: return true;
        default: return false;
    }
}

// Whether `value` fits an object of `size` bytes.
bool Fits(uint32_t value, uint8_t size) { return size >= kU32 || value < (uint32_t{1} << (8 * size)); }

}  // namespace

// The arguments are judged before the running state, so a bad bit rate is told even while the slot
// runs. The bound on baudCode matters later too: AddNode indexes kBaudFactors with the stored code
// and does not check it again.
uint16_t MasterModule::CheckInit(uint8_t mode, uint8_t baudCode) const {
    if (mode != 0) return HALBRIK_BAD_ARGUMENT;
    if (baudCode >= std::size(kBaudFactors)) return HALBRIK_BAD_BIT_RATE;
    if (Running()) return HALBRIK_ALREADY_RUNNING;
    return HALBRIK_OK;
}

// Expects a baudCode that CheckInit accepted. Both pointers are borrowed: the objects must outlive
// the run, up to Shutdown, which drops them without deleting. `nmt` may be null, and then Nmt
// reports a failure. A timeout set in an earlier run does not carry over.
void MasterModule::Start(sdo::IObjectAccess& access, uint8_t baudCode, sdo::INmtSender* nmt) {
    access_ = &access;
    nmt_ = nmt;
    baudCode_ = baudCode;
    slotTimeout_ = std::chrono::milliseconds(kDefaultSdoTimeoutMs);
}

// Asks Running() rather than CheckRunning(), so a slot whose bus is lost can still be shut down.
// That also clears busLost_ and both PDO lists, so the next Start finds nothing of this run. The
// nodes themselves are sent nothing.
uint16_t MasterModule::Shutdown() {
    if (!Running()) return HALBRIK_NOT_RUNNING;
    access_ = nullptr;
    nmt_ = nullptr;
    busLost_ = false;
    added_.clear();
    for (auto& pdos : seen_) pdos.clear();
    return HALBRIK_OK;
}

// A lost bus leaves the slot running but unusable, and has a status of its own until Shutdown.
uint16_t MasterModule::CheckRunning() const {
    if (!Running()) return HALBRIK_NOT_RUNNING;
    if (busLost_) return HALBRIK_BUS_UNAVAILABLE;
    return HALBRIK_OK;
}

// Once this returns HALBRIK_OK, added_.at(node) cannot throw; the callers rely on it.
uint16_t MasterModule::CheckNode(uint8_t node) const {
    if (const uint16_t status = CheckRunning(); status != HALBRIK_OK) return status;
    if (node < 1 || node > 127) return HALBRIK_BAD_NODE_ID;
    if (added_.count(node) == 0) return HALBRIK_NODE_NOT_ADDED;
    return HALBRIK_OK;
}

// For the calls that also serve nodes never added. After it, a node may be missing from added_, so
// its PDOs have to be reached through KnownPdos.
uint16_t MasterModule::CheckAnyNode(uint8_t node) const {
    if (const uint16_t status = CheckRunning(); status != HALBRIK_OK) return status;
    if (node < 1 || node > 127) return HALBRIK_BAD_NODE_ID;
    return HALBRIK_OK;
}

// Puts the slot's timeout on a node for the length of one call. With a slot timeout of 1000 ms and
// a node added with 200 ms, the call waits up to 1000 ms and the node is back at 200 ms on every
// return path. Construct it after the running check, since it uses access_ at once.
class MasterModule::SlotTimeout {
public:
    SlotTimeout(MasterModule& master, uint8_t node) : master_(master), node_(node) {
        master_.access_->SetTimeout(node_, master_.slotTimeout_);
    }
    ~SlotTimeout() {
        // A node that was not added has no timeout of its own to go back to, and keeps the slot's
        // until the next call sets it anew.
        if (const auto added = master_.added_.find(node_); added != master_.added_.end())
            master_.access_->SetTimeout(node_, added->second.timeout);
    }
    SlotTimeout(const SlotTimeout&) = delete;
    SlotTimeout& operator=(const SlotTimeout&) = delete;

private:
    MasterModule& master_;
    uint8_t node_;
};

// A node's PDOs are kept in one of the two lists: AddNode empties the seen one and RemoveNode
// moves the added one there. The reference holds until the node is added or removed.
std::vector<MasterModule::KnownPdo>& MasterModule::KnownPdos(uint8_t node) {
    if (const auto added = added_.find(node); added != added_.end()) return added->second.pdos;
    return seen_[node];
}

uint16_t MasterModule::SetSdoTimeout(uint16_t timeoutMs) {
    if (const uint16_t status = CheckRunning(); status != HALBRIK_OK) return status;
    if (timeoutMs == 0) return HALBRIK_BAD_ARGUMENT;
    // Used by the calls that make a SlotTimeout; an added node's own timeout, which the PDO
    // operations run under, is not changed.
    slotTimeout_ = std::chrono::milliseconds(timeoutMs);
    return HALBRIK_OK;
}

// Nothing is kept of a node unless all its reads succeed: the PDOs gather in a local AddedNode
// that enters added_ at the very end, so a failed call can simply be repeated.
uint16_t MasterModule::AddNode(uint8_t node, uint8_t nodeMode, uint16_t baudFactor, uint16_t sdoTimeoutMs) {
    if (const uint16_t status = CheckRunning(); status != HALBRIK_OK) return status;
    if (node < 1 || node > 127) return HALBRIK_BAD_NODE_ID;
    if (nodeMode != kNodeModeCanOpen || sdoTimeoutMs == 0) return HALBRIK_BAD_ARGUMENT;
    if (baudFactor != kBaudFactors[baudCode_]) return HALBRIK_BAD_BIT_RATE;
    if (added_.count(node) != 0) return HALBRIK_NODE_ALREADY_ADDED;
    // Must come before the first read, or an absent node would be waited for with whatever timeout
    // it had before.
    access_->SetTimeout(node, std::chrono::milliseconds(sdoTimeoutMs));

    // The device type answers whether the node is there; then the master learns its PDOs, up to
    // the first communication record the device does not have.
    AddedNode added{node, {}, std::chrono::milliseconds(sdoTimeoutMs)};
    uint32_t value = 0;
    if (const sdo::AccessResult r = access_->Read(node, kDeviceTypeObject, 0, value); !r.Ok()) return StatusOf(r);
    for (PdoType type : {PdoType::Rx, PdoType::Tx}) {
        for (uint16_t number = 0; number < kMaxPdoNumber; ++number) {
            const sdo::AccessResult r = access_->Read(node, CommunicationIndex(type, number), kSubCobId, value);
            // An abort is taken to mean that the record does not exist and ends this kind, so a
            // device with four Rx records is asked for a fifth and then for its Tx ones. A refusal
            // because of the device's state says nothing about the record, and fails the call
            // instead of cutting the list short.
            if (r.outcome == sdo::Outcome::Aborted && r.abortCode != sdo::kDeviceState) break;
            if (!r.Ok()) return StatusOf(r);
            added.pdos.push_back({type, number, value});
        }
    }
    // The fresh list replaces whatever record calls had learned before the node was added.
    seen_[node].clear();
    added_.emplace(node, std::move(added));
    return HALBRIK_OK;
}

uint16_t MasterModule::RemoveNode(uint8_t node) {
    if (const uint16_t status = CheckNode(node); status != HALBRIK_OK) return status;
    // What the master read of the node still serves the calls beyond the 14 operations.
    seen_[node] = std::move(added_.at(node).pdos);
    // Erased after the move above, which still needs the entry.
    added_.erase(node);
    return HALBRIK_OK;
}

// A null `type` matches both kinds. Flags are masked off before comparing, so a PDO held as
// 0x40000181 is found by 0x181. The Target points into the node's own list, and is good only until
// an element is inserted there or the node is removed.
MasterModule::Target MasterModule::FindInNode(AddedNode& node, uint16_t cobId, const PdoType* type) {
    for (KnownPdo& pdo : node.pdos) {
        if (type != nullptr && pdo.type != *type) continue;
        if (IsValid(pdo.cobId) && (pdo.cobId & kCobIdMask) == cobId) return {node.id, &pdo, &node};
    }
    return {};
}

MasterModule::Target MasterModule::Find(uint32_t cobId) {
    // Without this check the cast below would cut a wide number down to a wrong match: 0x10181
    // would find the PDO on 0x181.
    if (cobId > kCobIdMask) return {};
    // Identifiers are kept apart within a node, not between nodes: if two nodes hold the same one,
    // the first in added_'s order is taken.
    for (auto& [id, node] : added_)
        if (Target target = FindInNode(node, static_cast<uint16_t>(cobId), nullptr); target.pdo) return target;
    return {};
}

// `cobId` must come without flag bits, since it is compared with masked identifiers. `except` is
// told by its address, not its content, so it must point into this same list; null leaves nobody
// out.
bool MasterModule::CobIdTaken(const std::vector<KnownPdo>& pdos, uint32_t cobId, const KnownPdo* except) {
    return std::any_of(pdos.begin(), pdos.end(), [&](const KnownPdo& pdo) {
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
    // Callers count PDOs from 1, the record indexes from 0: PDO 1 is number 0.
    const auto number = static_cast<uint16_t>(pdoNumber - 1);
    const uint16_t index = CommunicationIndex(pdoType, number);
    uint32_t current = 0;
    // The device is asked afresh instead of the list, as the answer decides whether the PDO may be
    // installed and is also the old value handed to the write below.
    if (const sdo::AccessResult r = access_->Read(node, index, kSubCobId, current); !r.Ok())
        return StatusOf(r, PdoNumberStatus);
    if (IsValid(current)) return HALBRIK_PDO_ALREADY_VALID;
    if (CobIdTaken(added.pdos, cobId, nullptr)) return HALBRIK_COB_ID_IN_USE;
    WriteSequence writes(*access_, node);
    // The identifier goes out with no flags set, which makes the PDO valid in the same write.
    if (const sdo::AccessResult r = writes.Write(index, kSubCobId, cobId, kU32, current); !r.Ok())
        return writes.Undo(StatusOf(r, CobIdRefusal(cobId)));
    // Reached only after the device took the write; from here on the PDO is found by its new
    // identifier.
    for (KnownPdo& pdo : added.pdos)
        if (pdo.type == pdoType && pdo.number == number) pdo.cobId = cobId;
    return HALBRIK_OK;
}

// Hands on the count just as the device reports it, possibly above kMaxMappingEntries. Each caller
// has to decide what such a count means before using it as a bound.
uint16_t MasterModule::ReadEntriesInUse(const Target& target, uint8_t& entries) {
    uint32_t value = 0;
    const sdo::AccessResult r = access_->Read(target.node, MappingIndex(target.pdo->type, target.pdo->number), 0, value);
    if (!r.Ok()) return StatusOf(r);
    entries = static_cast<uint8_t>(value);
    return HALBRIK_OK;
}

uint16_t MasterModule::ReadEntries(const Target& target, uint8_t first, uint8_t last, std::vector<uint32_t>& values) {
    values.clear();
    const uint16_t index = MappingIndex(target.pdo->type, target.pdo->number);
    // The counter is wider than a sub-index on purpose: as a uint8_t it would wrap after 255 and
    // never pass a `last` of 255. When `first` is above `last`, nothing is read and the list stays
    // empty.
    for (unsigned sub = first; sub <= last; ++sub) {
        uint32_t value = 0;
        const sdo::AccessResult r = access_->Read(target.node, index, static_cast<uint8_t>(sub), value);
        if (!r.Ok()) return StatusOf(r);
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
    // The list entry is not touched by a remapping: the PDO ends with the identifier and flags it
    // began with.
    const uint32_t cobId = target.pdo->cobId;
    WriteSequence writes(*access_, target.node);
    if (const auto r = writes.Write(communication, kSubCobId, cobId | kCobIdNotValid, kU32, cobId); !r.Ok())
        return writes.Undo(StatusOf(r));
    // CANopen lets mapping entries change only while the count is 0. The count in use goes along
    // as the old value.
    if (const auto r = writes.Write(mapping, 0, 0, kU8, entriesInUse); !r.Ok()) return writes.Undo(StatusOf(r));
    // `before` and `after` run in step, with element 0 being sub-index `first`, so they must be
    // equally long. Both may be empty, and then only the count changes.
    for (size_t i = 0; i < after.size(); ++i) {
        if (after[i] == before[i]) continue;
        const auto sub = static_cast<uint8_t>(first + i);
        if (const auto r = writes.Write(mapping, sub, after[i], kU32, before[i]); !r.Ok())
            return writes.Undo(StatusOf(r, MappingStatus));
    }
    // The old value is 0 here, not entriesInUse, because the second step left it so. A device may
    // judge the mapping as a whole only when the count is set, for instance its total length, so a
    // refusal is read with MappingStatus here too.
    if (const auto r = writes.Write(mapping, 0, newEntriesInUse, kU8, 0); !r.Ok())
        return writes.Undo(StatusOf(r, MappingStatus));
    if (const auto r = writes.Write(communication, kSubCobId, cobId, kU32, cobId | kCobIdNotValid); !r.Ok())
        return writes.Undo(StatusOf(r));
    return HALBRIK_OK;
}

uint16_t MasterModule::RemovePdo(uint8_t node, uint16_t cobId, uint8_t entry) {
    if (const uint16_t status = CheckNode(node); status != HALBRIK_OK) return status;
    const Target target = FindInNode(added_.at(node), cobId, nullptr);
    if (target.pdo == nullptr) return HALBRIK_NO_SUCH_PDO;
    // Entry 0 stands for the whole PDO: it is made not valid, while its mapping stays in the
    // device. Any other number takes out that one mapping entry.
    if (entry == 0) {
        const uint32_t old = target.pdo->cobId;
        WriteSequence writes(*access_, node);
        const uint16_t index = CommunicationIndex(target.pdo->type, target.pdo->number);
        if (const auto r = writes.Write(index, kSubCobId, old | kCobIdNotValid, kU32, old); !r.Ok())
            return writes.Undo(StatusOf(r));
        // The PDO keeps its place in the list with the flag set, so InstallPdo can later fill in a
        // new identifier.
        target.pdo->cobId = old | kCobIdNotValid;
        return HALBRIK_OK;
    }
    uint8_t inUse = 0;
    if (const uint16_t status = ReadEntriesInUse(target, inUse); status != HALBRIK_OK) return status;
    // A PDO maps at most 8 entries: a device that reports more is not moved up past them.
    if (inUse > kMaxMappingEntries || entry > inUse) return HALBRIK_BAD_ENTRY;
    std::vector<uint32_t> before;
    if (const uint16_t status = ReadEntries(target, entry, inUse, before); status != HALBRIK_OK) return status;
    // Moves the later entries up by one. With 4 in use and entry 2 removed, `before` holds entries
    // 2, 3 and 4, `after` holds the old 3 and 4 and then 0, and the count becomes 3. The check
    // above makes `entry` at most inUse, so `before` is never empty here.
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
    // One past the count is allowed, to append; further on would leave a gap. With 3 in use, entry
    // 4 appends and the count becomes 4, entry 2 is replaced and the count stays 3, and entry 5 is
    // refused.
    if (entry < 1 || entry > inUse + 1 || entry > kMaxMappingEntries) return HALBRIK_BAD_ENTRY;
    std::vector<uint32_t> before;
    // Read even when the entry lies beyond the count, since its old content is needed should the
    // remapping have to be undone.
    if (const uint16_t status = ReadEntries(target, entry, entry, before); status != HALBRIK_OK) return status;
    return Remap(target, inUse, entry, before, {mapping}, std::max(inUse, entry));
}

// A valid PDO's identifier may change only while the PDO does not exist: one write makes it not
// valid, a second gives it the new identifier and makes it valid. The no-RTR and frame bits stay
// as the device held them.
uint16_t MasterModule::ChangePdoId(uint16_t cobId, uint32_t newCobId) {
    if (const uint16_t status = CheckRunning(); status != HALBRIK_OK) return status;
    const Target target = Find(cobId);
    if (target.pdo == nullptr) return HALBRIK_NO_SUCH_PDO;
    if (newCobId > kCobIdMask) return HALBRIK_RESTRICTED_COB_ID;
    // The PDO itself is left out of the search, so giving it the identifier it already has is not
    // a conflict.
    if (CobIdTaken(target.added->pdos, newCobId, target.pdo)) return HALBRIK_COB_ID_IN_USE;
    const uint16_t index = CommunicationIndex(target.pdo->type, target.pdo->number);
    const uint32_t old = target.pdo->cobId;
    // Clears the not-valid flag and the old identifier and keeps the rest: 0x40000181 changed to
    // 0x185 gives 0x40000185.
    const uint32_t changed = (old & ~(kCobIdNotValid | kCobIdMask)) | newCobId;
    WriteSequence writes(*access_, target.node);
    if (const auto r = writes.Write(index, kSubCobId, old | kCobIdNotValid, kU32, old); !r.Ok())
        return writes.Undo(StatusOf(r));
    // The old value is the one the first write left, flag included, not the one the PDO had at the
    // start.
    if (const auto r = writes.Write(index, kSubCobId, changed, kU32, old | kCobIdNotValid); !r.Ok())
        return writes.Undo(StatusOf(r, CobIdRefusal(changed)));
    target.pdo->cobId = changed;
    return HALBRIK_OK;
}

// One write whose old value the master does not know: if it went unanswered, the device may hold
// the new value, and the status says so.
uint16_t MasterModule::WriteOnce(const Target& target, uint8_t subIndex, uint32_t value, uint8_t size,
                                 uint16_t (*refused)(uint32_t)) {
    const uint16_t index = CommunicationIndex(target.pdo->type, target.pdo->number);
    const sdo::AccessResult r = access_->Write(target.node, index, subIndex, value, size);
    if (r.Ok()) return HALBRIK_OK;
    // Asked before StatusOf, which would report a lost answer as plain silence and hide that the
    // write may have taken effect.
    if (r.Unconfirmed()) return HALBRIK_DEVICE_LEFT_CHANGED;
    return StatusOf(r, refused);
}

uint16_t MasterModule::SetTxType(uint16_t cobId, uint8_t txType) {
    if (const uint16_t status = CheckRunning(); status != HALBRIK_OK) return status;
    const Target target = Find(cobId);
    if (target.pdo == nullptr) return HALBRIK_NO_SUCH_PDO;
    // No range check here: the device judges the transmission type, and its "invalid value" abort
    // comes back as HALBRIK_BAD_TX_TYPE.
    return WriteOnce(target, kSubTxType, txType, kU8, TxTypeStatus);
}

uint16_t MasterModule::SetUseEntry(uint16_t cobId, uint8_t entries) {
    if (const uint16_t status = CheckRunning(); status != HALBRIK_OK) return status;
    const Target target = Find(cobId);
    if (target.pdo == nullptr) return HALBRIK_NO_SUCH_PDO;
    if (entries > kMaxMappingEntries) return HALBRIK_BAD_ENTRY;
    uint8_t inUse = 0;
    if (const uint16_t status = ReadEntriesInUse(target, inUse); status != HALBRIK_OK) return status;
    // With no entries to write, Remap changes just the count, but still takes the PDO out of
    // service and back, as the count is part of the mapping. A count of 0 is allowed.
    return Remap(target, inUse, 1, {}, {}, entries);
}

uint16_t MasterModule::SetEventTimer(uint16_t cobId, uint32_t eventTimer) {
    if (const uint16_t status = CheckRunning(); status != HALBRIK_OK) return status;
    const Target target = Find(cobId);
    if (target.pdo == nullptr) return HALBRIK_NO_SUCH_PDO;
    // The entry is 16 bits wide: a larger value cannot even be sent.
    if (eventTimer > kMaxEventTimer) return HALBRIK_BAD_EVENT_TIMER;
    return WriteOnce(target, kSubEventTimer, eventTimer, kU16, EventTimerStatus);
}

// Answers from the list without asking the device. PDOs that are not valid are left out, and
// `cobIds` stays as it was when the node check fails.
uint16_t MasterModule::ListPdos(uint8_t node, PdoType type, std::vector<uint16_t>& cobIds) const {
    if (const uint16_t status = CheckNode(node); status != HALBRIK_OK) return status;
    cobIds.clear();
    for (const KnownPdo& pdo : added_.at(node).pdos)
        if (pdo.type == type && IsValid(pdo.cobId)) cobIds.push_back(static_cast<uint16_t>(pdo.cobId & kCobIdMask));
    return HALBRIK_OK;
}

// Gathers everything in locals and fills `detail` at the end, so a failed read leaves the caller's
// record unchanged.
uint16_t MasterModule::PdoInfo(uint32_t cobId, PdoDetail& detail) {
    if (const uint16_t status = CheckRunning(); status != HALBRIK_OK) return status;
    const Target target = Find(cobId);
    if (target.pdo == nullptr) return HALBRIK_NO_SUCH_PDO;
    const uint16_t communication = CommunicationIndex(target.pdo->type, target.pdo->number);
    uint32_t readCobId = 0;
    uint32_t txType = 0;
    uint32_t timer = 0;
    for (auto [sub, value] : {std::pair{kSubCobId, &readCobId}, {kSubTxType, &txType}, {kSubEventTimer, &timer}}) {
        const auto r = access_->Read(target.node, communication, sub, *value);
        // The event timer is optional, and many records end at the transmission type: a timer the
        // record does not have is one not in use.
        if (sub == kSubEventTimer && r.outcome == sdo::Outcome::Aborted && r.abortCode == sdo::kNoSubIndex) continue;
        if (!r.Ok()) return StatusOf(r);
    }
    // The whole entry is compared, flags included. A difference means the device's COB-ID was
    // changed since the master noted it, so the record just read may no longer be the PDO asked
    // for.
    if (readCobId != target.pdo->cobId) return HALBRIK_NO_SUCH_PDO;
    uint8_t entries = 0;
    if (const uint16_t status = ReadEntriesInUse(target, entries); status != HALBRIK_OK) return status;
    // A device may report more entries than a PDO can map; the caller's array holds no more.
    entries = std::min(entries, kMaxMappingEntries);
    std::vector<uint32_t> mapping;
    if (entries > 0) {
        if (const uint16_t status = ReadEntries(target, 1, entries, mapping); status != HALBRIK_OK) return status;
    }
    detail.type = target.pdo->type;
    detail.nodeId = target.node;
    detail.transmissionType = static_cast<uint8_t>(txType);
    detail.eventTimer = static_cast<uint16_t>(timer);
    detail.entries = entries;
    // Only the first `entries` elements are written; those after them keep what the caller had
    // there.
    std::copy(mapping.begin(), mapping.end(), detail.mapping);
    return HALBRIK_OK;
}

// Searches by record rather than by identifier, so PDOs that are not valid are found as well.
MasterModule::KnownPdo* MasterModule::Known(std::vector<KnownPdo>& pdos, PdoType type, uint16_t number) {
    for (KnownPdo& pdo : pdos)
        if (pdo.type == type && pdo.number == number) return &pdo;
    return nullptr;
}

void MasterModule::Learn(std::vector<KnownPdo>& pdos, PdoType type, uint16_t number, uint32_t cobId) {
    if (KnownPdo* pdo = Known(pdos, type, number)) {
        pdo->cobId = cobId;
        return;
    }
    // Object order, Rx before Tx, as AddNode lists them.
    const auto at = std::find_if(pdos.begin(), pdos.end(), [&](const KnownPdo& pdo) {
        return pdo.type > type || (pdo.type == type && pdo.number > number);
    });
    // With Rx 0, Rx 1 and Tx 0 in the list, Rx 3 goes in before Tx 0. The insertion may move the
    // elements, so a KnownPdo pointer taken earlier must not be used afterwards.
    pdos.insert(at, {type, number, cobId});
}

// `number` counts from 1 here; the callers take one off after this check, which is what keeps that
// subtraction from wrapping.
uint16_t MasterModule::CheckRecord(uint8_t node, uint8_t type, uint16_t number) const {
    if (const uint16_t status = CheckAnyNode(node); status != HALBRIK_OK) return status;
    if (type > 1) return HALBRIK_BAD_PDO_TYPE;
    if (number < 1 || number > kMaxPdoNumber) return HALBRIK_BAD_PDO_NUMBER;
    return HALBRIK_OK;
}

uint16_t MasterModule::ReadPdoRecord(uint8_t node, uint8_t type, uint16_t number, uint16_t want,
                                     uint8_t entriesAtLeast, HalbrikPdoRecord& record, uint32_t& abortCode) {
    abortCode = 0;
    if (const uint16_t status = CheckRecord(node, type, number); status != HALBRIK_OK) return status;
    const SlotTimeout timeout(*this, node);
    const auto pdoType = static_cast<PdoType>(type);
    const auto zeroBased = static_cast<uint16_t>(number - 1);
    PdoRecordReader reader(*access_, node, pdoType, zeroBased);
    // A failure is not returned at once: the COB-ID may have been read before it, and is then
    // worth learning all the same.
    const uint16_t status = reader.Read(want, entriesAtLeast, record);
    abortCode = reader.AbortCode();
    // A later record write checks its COB-ID against what was read.
    if ((record.has & HALBRIK_HAS_SUB(kSubCobId)) != 0)
        Learn(KnownPdos(node), pdoType, zeroBased, record.communication[kSubCobId]);
    return status;
}

uint16_t MasterModule::WritePdoRecord(uint8_t node, uint8_t type, uint16_t number, const HalbrikPdoRecord& record,
                                      uint32_t& abortCode, const HalbrikPdoRecord* held) {
    abortCode = 0;
    if (const uint16_t status = CheckRecord(node, type, number); status != HALBRIK_OK) return status;
    // Both records are checked before anything goes to the device, so a malformed one changes
    // nothing there.
    if (const uint16_t status = PdoRecordWriter::Check(record); status != HALBRIK_OK) return status;
    if (held != nullptr) {
        if (const uint16_t status = PdoRecordWriter::CheckHeld(*held); status != HALBRIK_OK) return status;
    }
    const auto pdoType = static_cast<PdoType>(type);
    const auto zeroBased = static_cast<uint16_t>(number - 1);
    std::vector<KnownPdo>& known = KnownPdos(node);
    // Two valid PDOs of a node on one identifier would leave the operations unable to tell them
    // apart. Only the PDOs the master has read can be checked.
    const uint32_t cobId = record.communication[kSubCobId];
    // A COB-ID written as not valid cannot clash and skips the search. If this record is not in
    // the list yet, Known gives null and every listed PDO counts.
    if ((record.has & HALBRIK_HAS_SUB(kSubCobId)) != 0 && IsValid(cobId) &&
        CobIdTaken(known, cobId & kCobIdMask, Known(known, pdoType, zeroBased)))
        return HALBRIK_COB_ID_IN_USE;
    const SlotTimeout timeout(*this, node);
    PdoRecordWriter writer(*access_, node, pdoType, zeroBased);
    const uint16_t status = writer.Write(record, held);
    abortCode = writer.AbortCode();
    // Done whatever the status, because a sequence that failed part way may still have settled
    // which COB-ID the device holds.
    if (writer.CobIdKnown()) Learn(known, pdoType, zeroBased, writer.CobId());
    return status;
}

uint16_t MasterModule::ReadObject(uint8_t node, uint16_t index, uint8_t subIndex, uint32_t& value,
                                  uint32_t& abortCode) {
    abortCode = 0;
    if (const uint16_t status = CheckAnyNode(node); status != HALBRIK_OK) return status;
    const SlotTimeout timeout(*this, node);
    const sdo::AccessResult r = access_->Read(node, index, subIndex, value);
    abortCode = AbortCodeOf(r);
    return StatusOf(r);
}

// One write whose old value the master does not know: unanswered, it leaves the device holding
// either, as a transmission type's does.
uint16_t MasterModule::WriteObject(uint8_t node, uint16_t index, uint8_t subIndex, uint32_t value, uint8_t size,
                                   uint32_t& abortCode) {
    abortCode = 0;
    if (const uint16_t status = CheckAnyNode(node); status != HALBRIK_OK) return status;
    // The value must fit its size: 255 goes into 1 byte, 256 is refused rather than cut. Fits lets
    // 4 bytes through without shifting, as a 32-bit shift of a 32-bit number is undefined.
    if (size < kU8 || size > kU32 || !Fits(value, size)) return HALBRIK_BAD_ARGUMENT;
    const SlotTimeout timeout(*this, node);
    const sdo::AccessResult r = access_->Write(node, index, subIndex, value, size);
    // Returns with abortCode still 0, as no abort of the device's answered the write.
    if (r.Unconfirmed()) return HALBRIK_DEVICE_LEFT_CHANGED;
    abortCode = AbortCodeOf(r);
    return StatusOf(r);
}

uint16_t MasterModule::Upload(uint8_t node, uint16_t index, uint8_t subIndex, std::span<uint8_t> buffer,
                              uint32_t& size, uint32_t& abortCode) {
    abortCode = 0;
    // Stays 0 on every failure, and the buffer is written only on success.
    size = 0;
    if (const uint16_t status = CheckAnyNode(node); status != HALBRIK_OK) return status;
    const SlotTimeout timeout(*this, node);
    std::vector<uint8_t> value;
    // The smaller of the caller's room and the library's own limit bounds what is accepted.
    const sdo::AccessResult r = access_->Upload(node, index, subIndex, value, std::min(buffer.size(), kMaxValueSize));
    abortCode = TransferAbortCodeOf(r);
    if (!r.Ok()) return StatusOf(r);
    // The client keeps to the room it was given; a double that does not is cut short here.
    if (value.size() > buffer.size()) return HALBRIK_PROTOCOL_ERROR;
    std::copy(value.begin(), value.end(), buffer.begin());
    size = static_cast<uint32_t>(value.size());
    return HALBRIK_OK;
}

// Unanswered, or broken off after its data went out, a download leaves the device holding either
// value, as an object write does.
uint16_t MasterModule::Download(uint8_t node, uint16_t index, uint8_t subIndex, std::span<const uint8_t> data,
                                uint32_t& abortCode) {
    abortCode = 0;
    if (const uint16_t status = CheckAnyNode(node); status != HALBRIK_OK) return status;
    if (data.size() > kMaxValueSize) return HALBRIK_BAD_ARGUMENT;
    const SlotTimeout timeout(*this, node);
    const sdo::AccessResult r = access_->Download(node, index, subIndex, data);
    // Set before the unconfirmed case returns, so a transfer broken off part way still tells the
    // code it was ended with.
    abortCode = TransferAbortCodeOf(r);
    if (r.Unconfirmed()) return HALBRIK_DEVICE_LEFT_CHANGED;
    return StatusOf(r);
}

uint16_t MasterModule::Nmt(uint8_t node, uint8_t command) {
    if (!IsNmtCommand(command)) return HALBRIK_BAD_ARGUMENT;
    // Node 0 is let through: in CANopen it addresses all nodes at once. The node need not have
    // been added.
    if (node > 127) return HALBRIK_BAD_NODE_ID;
    if (const uint16_t status = CheckRunning(); status != HALBRIK_OK) return status;
    // HALBRIK_OK means that the command was sent, since NMT commands are not answered. Without a
    // sender the outcome is NotSent, which StatusOf reports as HALBRIK_NO_ANSWER.
    return StatusOf({nmt_ ? nmt_->SendNmt(command, node) : sdo::Outcome::NotSent, 0});
}

}  // namespace halbrik
