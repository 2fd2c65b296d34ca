/*
 * Simulates the object dictionary of a CANopen slave and answers refused accesses with SDO abort
 * codes. Upload and Download work in bytes: they serve the parameter table themselves and hand
 * other objects to Read and Write as 32-bit numbers. PDO settings and parameter values exist as
 * present, stored and default sets. A save copies present to stored, a restore copies defaults to
 * stored, and a reset copies stored to present. LoadStored replaces both the stored and the
 * present set, once the given entries have passed the checks.
 */
#include "Device.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "can/NmtFrame.h"
#include "sdo/SdoAbort.h"

namespace halbrik {

namespace {

constexpr uint16_t kDeviceType = kDeviceTypeObject;
constexpr uint16_t kStoreParameters = 0x1010;
constexpr uint16_t kRestoreDefaults = 0x1011;
constexpr uint16_t kIdentity = 0x1018;
constexpr uint8_t kIdentityEntries = 4;  // vendor, product, revision, serial number
constexpr uint8_t kStoreEntries = 1;     // sub-index 1: all parameters
constexpr uint32_t kSaveSignature = 0x65766173;  // "save", least significant byte first
constexpr uint32_t kLoadSignature = 0x64616F6C;  // "load"
constexpr uint32_t kSavesOnCommand = 1;         // also: restores on command
// The PDO sub-indices a device stores: communication COB-ID, transmission type, inhibit time and
// event timer; the mapping's count and its entries.
constexpr uint8_t kStoredCommunication[] = {kSubCobId, kSubTxType, kSubInhibitTime, kSubEventTimer};
// PDO parameters, which a device in OPERATIONAL keeps as they are.
constexpr uint16_t kFirstPdoObject = kRxPdoCommunication;
// The range runs from the first Rx communication record to the last Tx mapping record, both ends
// included.
constexpr uint16_t kLastPdoObject = kTxPdoMapping + kPdoRecordsPerKind - 1;
constexpr uint8_t kCommunicationHighestSub = 5;
constexpr uint32_t kExtendedFrame = kCobIdExtended;

// Accepts 0 to 240, 254 and 255 for both kinds and refuses 241 to 251. Values above 255 would pass
// as well, so the caller has to rule them out first.
bool ValidTransmissionType(PdoType type, uint32_t value) {
    if (value <= 240 || value >= 254) return true;
    // 252 and 253 are the RTR-only types, which only a transmitter can serve.
    return type == PdoType::Tx && (value == 252 || value == 253);
}

// The low byte of a mapping entry is its length in bits: entries ending in 0x10 and 0x20 add up to
// 16 + 32 = 48. The caller must keep `entries` within the mapping array.
uint32_t TotalBits(const PdoParameters& pdo, uint8_t entries) {
    uint32_t bits = 0;
    for (uint8_t i = 0; i < entries; ++i) bits += pdo.mapping[i] & 0xFF;
    return bits;
}

}  // namespace

// The initializers read profile_, not the parameter, which has been moved from by then. This
// relies on profile_ being declared before the other members.
Device::Device(DeviceProfile profile)
    : profile_(std::move(profile)), storedRx_(profile_.rxPdos), storedTx_(profile_.txPdos),
      defaultRx_(profile_.rxPdos), defaultTx_(profile_.txPdos) {
    // Row i of values_ and of storedValues_ belongs to row i of profile_.parameters. The methods
    // below index all three with the same row, so the tables must keep the same length and order.
    for (const ParameterObject& object : profile_.parameters) values_.push_back(DefaultOf(object, profile_.nodeId));
    storedValues_ = values_;
}

namespace {

// Writes each PDO record out as one little-endian entry per stored sub-index, in the form that
// NumberOf reads back.
void AddPdos(StoredEntries& entries, PdoType type, const std::vector<PdoParameters>& pdos) {
    for (uint16_t n = 0; n < pdos.size(); ++n) {
        const PdoParameters& pdo = pdos[n];
        // The order must match kStoredCommunication, as the loop below pairs the two arrays by
        // position.
        const uint32_t communication[] = {pdo.cobId, pdo.transmissionType, pdo.inhibitTime, pdo.eventTimer};
        for (size_t i = 0; i < std::size(kStoredCommunication); ++i) {
            const uint8_t sub = kStoredCommunication[i];
            // The bytes are appended to whatever the entry holds, so the map must not contain this
            // address yet; Stored starts from an empty one. A 2-byte inhibit time of 0x0102
            // becomes 02 01.
            std::vector<uint8_t>& value = entries[{CommunicationIndex(type, n), sub}];
            for (uint8_t b = 0; b < CommunicationEntrySize(sub); ++b)
                value.push_back(static_cast<uint8_t>(communication[i] >> (8 * b)));
        }
        entries[{MappingIndex(type, n), 0}] = {pdo.entriesInUse};
        // All mapping entries are kept, including zero ones and those beyond entriesInUse, so that
        // a load brings back the whole record.
        for (uint8_t sub = 1; sub <= kMaxMappingEntries; ++sub) {
            const uint32_t entry = pdo.mapping[sub - 1];
            entries[{MappingIndex(type, n), sub}] = {static_cast<uint8_t>(entry), static_cast<uint8_t>(entry >> 8),
                                                     static_cast<uint8_t>(entry >> 16),
                                                     static_cast<uint8_t>(entry >> 24)};
        }
    }
}

// A stored entry's value as a number, when it has the size of the sub-index.
bool NumberOf(const StoredEntries& entries, uint16_t index, uint8_t sub, size_t size, uint32_t& value) {
    // A missing entry counts as success and leaves `value` alone, so the caller fills it with the
    // default beforehand. Only a wrong size fails. The size may be at most 4, or the shifts would
    // leave the 32-bit number.
    const auto found = entries.find({index, sub});
    if (found == entries.end()) return true;  // kept as it is
    if (found->second.size() != size) return false;
    value = 0;
    for (size_t i = 0; i < size; ++i) value |= uint32_t{found->second[i]} << (8 * i);
    return true;
}

}  // namespace

// Reports the stored set, not the present one: writes made since the last save do not show here.
// Parameters not marked as stored are left out, and LoadStored would refuse them.
StoredEntries Device::Stored() const {
    StoredEntries entries;
    AddPdos(entries, PdoType::Rx, storedRx_);
    AddPdos(entries, PdoType::Tx, storedTx_);
    for (size_t row = 0; row < profile_.parameters.size(); ++row) {
        const ParameterObject& object = profile_.parameters[row];
        if (object.stored) entries[{object.index, object.subIndex}] = storedValues_[row];
    }
    return entries;
}

// Builds the records in `pdos` from the defaults, overlaid with the entries given. On failure
// `pdos` may be left half filled, so the caller must discard it.
bool Device::LoadPdos(PdoType type, const std::vector<PdoParameters>& defaults, const StoredEntries& entries,
                      std::vector<PdoParameters>& pdos) const {
    pdos = defaults;
    for (uint16_t n = 0; n < pdos.size(); ++n) {
        const uint16_t communication = CommunicationIndex(type, n);
        const uint16_t mapping = MappingIndex(type, n);
        const PdoParameters& start = defaults[n];
        // Starting from the defaults lets a partial set of entries work: what is missing keeps its
        // default, but still goes through the write checks below.
        uint32_t cobId = start.cobId, txType = start.transmissionType, inhibit = start.inhibitTime,
                 timer = start.eventTimer, inUse = start.entriesInUse;
        bool sized = NumberOf(entries, communication, kSubCobId, 4, cobId) &&
                     NumberOf(entries, communication, kSubTxType, 1, txType) &&
                     NumberOf(entries, communication, kSubInhibitTime, 2, inhibit) &&
                     NumberOf(entries, communication, kSubEventTimer, 2, timer) &&
                     NumberOf(entries, mapping, 0, 1, inUse);
        std::array<uint32_t, kMaxMappingEntries> entry = start.mapping;
        for (uint8_t sub = 1; sub <= kMaxMappingEntries; ++sub)
            sized = sized && NumberOf(entries, mapping, sub, 4, entry[sub - 1]);
        if (!sized) return false;
        // The writes a master makes to give a PDO these values, each checked as the device checks it.
        PdoParameters& pdo = pdos[n];
        // The PDO is made not valid directly, since inhibit time and mapping refuse writes on a
        // valid one. The COB-ID is therefore first written with the not-valid bit set, and as
        // given only at the very end.
        pdo.cobId |= kCobIdNotValid;
        bool ok = WriteCommunication(pdo, type, kSubCobId, cobId | kCobIdNotValid) == sdo::kOk &&
                  WriteCommunication(pdo, type, kSubTxType, txType) == sdo::kOk &&
                  WriteCommunication(pdo, type, kSubInhibitTime, inhibit) == sdo::kOk &&
                  WriteCommunication(pdo, type, kSubEventTimer, timer) == sdo::kOk &&
                  WriteMapping(pdo, type, 0, 0) == sdo::kOk;
        // The count was set to 0 just before, because entries can be written only then. The wanted
        // count follows the entries, as its check looks at the entries it covers.
        for (uint8_t sub = 1; ok && sub <= kMaxMappingEntries; ++sub)
            ok = WriteMapping(pdo, type, sub, entry[sub - 1]) == sdo::kOk;
        ok = ok && WriteMapping(pdo, type, 0, inUse) == sdo::kOk &&
             WriteCommunication(pdo, type, kSubCobId, cobId) == sdo::kOk;
        if (!ok) return false;
    }
    // Every entry of this kind's records names a PDO the device has and a sub-index it stores.
    const uint16_t firstCommunication = CommunicationIndex(type, 0);
    const uint16_t firstMapping = MappingIndex(type, 0);
    // Tells whether a communication sub-index is among the stored ones. Sub-index 0, for instance,
    // is read-only and must not appear in the entries unless it is listed there.
    const auto stores = [](uint8_t sub) {
        return std::find(std::begin(kStoredCommunication), std::end(kStoredCommunication), sub) !=
               std::end(kStoredCommunication);
    };
    // The loop above looks up only addresses it expects, so a surplus entry would go unnoticed
    // without this pass. With two PDOs of a kind, an entry for the record at offset 2 is refused.
    // Addresses outside this kind's two ranges are left to the other LoadPdos call and to
    // LoadStored.
    for (const auto& [address, value] : entries) {
        const auto [index, sub] = address;
        if (index >= firstCommunication && index < firstCommunication + kPdoRecordsPerKind) {
            if (size_t{index} - firstCommunication >= pdos.size() || !stores(sub)) return false;
        } else if (index >= firstMapping && index < firstMapping + kPdoRecordsPerKind) {
            if (size_t{index} - firstMapping >= pdos.size() || sub > kMaxMappingEntries) return false;
        }
    }
    return true;
}

// All or nothing: everything is built in local tables first, and the members change only after the
// last check has passed. The NMT state stays as it is and onStore_ is not called.
bool Device::LoadStored(const StoredEntries& entries) {
    std::vector<PdoParameters> rx, tx;
    if (!LoadPdos(PdoType::Rx, defaultRx_, entries, rx) || !LoadPdos(PdoType::Tx, defaultTx_, entries, tx))
        return false;
    std::vector<std::vector<uint8_t>> values;
    for (const ParameterObject& object : profile_.parameters) values.push_back(DefaultOf(object, profile_.nodeId));
    for (const auto& [address, value] : entries) {
        const auto [index, sub] = address;
        // PDO entries were checked by the two LoadPdos calls; what remains must be a parameter
        // marked as stored.
        if (index >= kFirstPdoObject && index <= kLastPdoObject) continue;
        bool indexKnown = false;
        size_t row = 0;
        const ParameterObject* object = FindParameter(index, sub, indexKnown, row);
        if (object == nullptr || !object->stored || CheckSize(*object, value.size()) != sdo::kOk) return false;
        if (object->check != nullptr && object->check(value) != sdo::kOk) return false;
        values[row] = value;
    }
    // The stored tables are copied first, because the moves below empty the locals.
    storedRx_ = rx;
    storedTx_ = tx;
    storedValues_ = values;
    profile_.rxPdos = std::move(rx);
    profile_.txPdos = std::move(tx);
    values_ = std::move(values);
    return true;
}

// On success `row` is the position to use in values_ and storedValues_; on null it equals the
// table size and must not be used. With `indexKnown` the caller can tell a missing sub-index from
// an index that the table does not hold at all.
const ParameterObject* Device::FindParameter(uint16_t index, uint8_t subIndex, bool& indexKnown, size_t& row) const {
    indexKnown = false;
    for (row = 0; row < profile_.parameters.size(); ++row) {
        const ParameterObject& object = profile_.parameters[row];
        if (object.index != index) continue;
        indexKnown = true;
        if (object.subIndex == subIndex) return &object;
    }
    return nullptr;
}

void Device::Command(uint8_t command) {
    switch (static_cast<can::NmtCommand>(command)) {
        case can::NmtCommand::Start: state_ = NmtState::Operational; return;
        case can::NmtCommand::Stop: state_ = NmtState::Stopped; return;
        case can::NmtCommand::EnterPreOperational: state_ = NmtState::PreOperational; return;
        case can::NmtCommand::ResetNode:
        case can::NmtCommand::ResetCommunication:
            // Both resets act alike. Parameters not marked as stored fall back to their defaults,
            // since a save never copies them into storedValues_. The access counters run on.
            profile_.rxPdos = storedRx_;
            profile_.txPdos = storedTx_;
            values_ = storedValues_;
            state_ = NmtState::PreOperational;
            return;
    }
}

uint32_t Device::ReadIdentity(uint8_t subIndex, uint32_t& value) const {
    const Identity& id = profile_.identity;
    switch (subIndex) {
        case 0: value = kIdentityEntries; return sdo::kOk;
        case 1: value = id.vendor; return sdo::kOk;
        case 2: value = id.product; return sdo::kOk;
        case 3: value = id.revision; return sdo::kOk;
        case 4: value = id.serial; return sdo::kOk;
        default: return sdo::kNoSubIndex;
    }
}

// Saving keeps the PDO configuration and the stored parameters as they are now; a reset brings
// them back.
uint32_t Device::WriteStore(uint8_t subIndex, uint32_t value) {
    // The checks run from address to value, so a wrong sub-index is reported as such whatever was
    // written to it.
    if (subIndex == 0) return sdo::kReadOnly;
    if (subIndex > kStoreEntries) return sdo::kNoSubIndex;
    if (value != kSaveSignature) return sdo::kCannotStore;
    storedRx_ = profile_.rxPdos;
    storedTx_ = profile_.txPdos;
    // Rows not marked as stored keep their default in storedValues_, which is what a reset then
    // gives them.
    for (size_t row = 0; row < values_.size(); ++row)
        if (profile_.parameters[row].stored) storedValues_[row] = values_[row];
    if (onStore_) {
        // The callback gets a pointer to a local, valid only during the call; a receiver that
        // wants to keep the entries has to copy them.
        const StoredEntries stored = Stored();
        onStore_(&stored);
    }
    return sdo::kOk;
}

// Restoring makes the defaults the stored configuration: the device takes them at its next reset.
uint32_t Device::WriteRestore(uint8_t subIndex, uint32_t value) {
    if (subIndex == 0) return sdo::kReadOnly;
    if (subIndex > kStoreEntries) return sdo::kNoSubIndex;
    if (value != kLoadSignature) return sdo::kCannotStore;
    // Only the stored set changes. The present configuration in profile_ and values_ stays in
    // force until Command handles a reset.
    storedRx_ = defaultRx_;
    storedTx_ = defaultTx_;
    for (size_t row = 0; row < storedValues_.size(); ++row)
        storedValues_[row] = DefaultOf(profile_.parameters[row], profile_.nodeId);
    if (onStore_) onStore_(nullptr);
    return sdo::kOk;
}

// Finds the live PDO record behind an index. The result points into the vectors of profile_, so it
// should be used within the one access and not kept over a reset or a load, which assign those
// vectors anew.
Device::PdoSlot Device::Locate(uint16_t index) {
    struct Range {
        uint16_t base;
        std::vector<PdoParameters>* pdos;
        PdoType type;
        bool mapping;
    };
    const Range ranges[] = {
        {kRxPdoCommunication, &profile_.rxPdos, PdoType::Rx, false},
        {kRxPdoMapping, &profile_.rxPdos, PdoType::Rx, true},
        {kTxPdoCommunication, &profile_.txPdos, PdoType::Tx, false},
        {kTxPdoMapping, &profile_.txPdos, PdoType::Tx, true},
    };
    for (const Range& range : ranges) {
        if (index < range.base || index >= range.base + kPdoRecordsPerKind) continue;
        const size_t n = index - range.base;
        // The index lies in a PDO range, but the device has fewer PDOs of this kind. The empty
        // slot makes the callers treat it like an index outside the ranges.
        if (n >= range.pdos->size()) return {};
        return {&(*range.pdos)[n], range.type, range.mapping};
    }
    return {};
}

// Matches index and sub-index together; if the profile lists a pair twice, the first one counts.
const MappableObject* Device::FindObject(uint16_t index, uint8_t subIndex) const {
    for (const MappableObject& object : profile_.objects)
        if (object.index == index && object.subIndex == subIndex) return &object;
    return nullptr;
}

// Answers everything but the parameter table, which Upload consults before it comes here. On an
// abort `value` is left untouched. Refused reads count in reads_ too.
uint32_t Device::Read(uint16_t index, uint8_t subIndex, uint32_t& value) {
    ++reads_;
    if (index == kDeviceType) {
        if (subIndex != 0) return sdo::kNoSubIndex;
        value = profile_.deviceType;
        return sdo::kOk;
    }
    if (index == kIdentity) return ReadIdentity(subIndex, value);
    if (index == kStoreParameters || index == kRestoreDefaults) {
        if (subIndex > kStoreEntries) return sdo::kNoSubIndex;
        // Sub-index 0 gives the number of entries, sub-index 1 the capability; neither returns a
        // signature written earlier.
        value = subIndex == 0 ? kStoreEntries : kSavesOnCommand;
        return sdo::kOk;
    }
    const PdoSlot slot = Locate(index);
    if (slot.pdo != nullptr) {
        const PdoParameters& pdo = *slot.pdo;
        if (slot.mapping) {
            if (subIndex > kMaxMappingEntries) return sdo::kNoSubIndex;
            value = subIndex == 0 ? pdo.entriesInUse : pdo.mapping[subIndex - 1];
            return sdo::kOk;
        }
        switch (subIndex) {
            // This is the highest sub-index, not a count: sub-indices below it that have no case
            // here still answer kNoSubIndex.
            case 0: value = kCommunicationHighestSub; return sdo::kOk;
            case kSubCobId: value = pdo.cobId; return sdo::kOk;
            case kSubTxType: value = pdo.transmissionType; return sdo::kOk;
            case kSubInhibitTime: value = pdo.inhibitTime; return sdo::kOk;
            case kSubEventTimer: value = pdo.eventTimer; return sdo::kOk;
            default: return sdo::kNoSubIndex;
        }
    }
    bool indexExists = false;
    // Looks for the index alone first, so that an unknown object and an unknown sub-index of a
    // known object get different abort codes.
    for (const MappableObject& object : profile_.objects) indexExists = indexExists || object.index == index;
    if (!indexExists) return sdo::kNoObject;
    if (FindObject(index, subIndex) == nullptr) return sdo::kNoSubIndex;
    value = 0;  // process data is not simulated
    return sdo::kOk;
}

// Gives the size in bytes, and 0 where none is known. A size is no proof that the object exists:
// the identity object gets 4 for any sub-index other than 0, and Read or Write makes the real
// check.
uint8_t Device::SizeOf(uint16_t index, uint8_t subIndex) {
    if (index == kDeviceType) return 4;
    if (index == kIdentity || index == kStoreParameters || index == kRestoreDefaults) return subIndex == 0 ? 1 : 4;
    const PdoSlot slot = Locate(index);
    if (slot.pdo != nullptr) {
        if (slot.mapping) return subIndex == 0 ? 1 : 4;
        switch (subIndex) {
            case kSubCobId: return 4;
            case kSubInhibitTime:
            case kSubEventTimer: return 2;
            case 0:
            case kSubTxType: return 1;
            default: return 0;
        }
    }
    const MappableObject* object = FindObject(index, subIndex);
    // Bits are rounded up to whole bytes: 1 bit takes 1 byte, 12 bits take (12 + 7) / 8 = 2.
    return object == nullptr ? 0 : static_cast<uint8_t>((object->bits + 7) / 8);
}

uint32_t Device::Upload(uint16_t index, uint8_t subIndex, std::vector<uint8_t>& data) {
    data.clear();
    bool indexKnown = false;
    size_t row = 0;
    if (FindParameter(index, subIndex, indexKnown, row) != nullptr) {
        // Counted here because a parameter is served without going through Read.
        ++reads_;
        data = values_[row];
        return sdo::kOk;
    }
    // The index belongs to the parameter table, so the other objects are not searched for the
    // missing sub-index.
    if (indexKnown) return sdo::kNoSubIndex;
    uint32_t value = 0;
    if (const uint32_t abort = Read(index, subIndex, value); abort != sdo::kOk) return abort;
    for (uint8_t i = 0; i < SizeOf(index, subIndex); ++i) data.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return sdo::kOk;
}

// The order decides which abort a doubly wrong write gets: read-only first, then length, then the
// object's own check. The value is replaced only after all of them, so a refused write leaves the
// old one.
uint32_t Device::DownloadParameter(size_t row, std::span<const uint8_t> data, bool sizeGiven) {
    ++writes_;
    const ParameterObject& object = profile_.parameters[row];
    if (!object.writable) return sdo::kReadOnly;
    // Four bytes with no size given are as many of them as the object takes.
    if (!sizeGiven && object.type != ValueType::VisibleString && object.size < data.size())
        data = data.first(object.size);
    if (const uint32_t abort = CheckSize(object, data.size()); abort != sdo::kOk) return abort;
    if (object.check != nullptr)
        if (const uint32_t abort = object.check(data); abort != sdo::kOk) return abort;
    values_[row].assign(data.begin(), data.end());
    return sdo::kOk;
}

uint32_t Device::Download(uint16_t index, uint8_t subIndex, std::span<const uint8_t> data, bool sizeGiven) {
    bool indexKnown = false;
    size_t row = 0;
    if (FindParameter(index, subIndex, indexKnown, row) != nullptr) return DownloadParameter(row, data, sizeGiven);
    if (indexKnown) {
        ++writes_;
        return sdo::kNoSubIndex;
    }
    const uint8_t size = SizeOf(index, subIndex);
    // A size of 0 means that SizeOf knows no such entry; the length check is skipped so that Write
    // can name the actual reason.
    if (size != 0 && sizeGiven && data.size() != size) return sdo::kLengthMismatch;
    if (data.size() > 4) return sdo::kLengthMismatch;
    uint32_t value = 0;
    for (size_t i = 0; i < data.size(); ++i) value |= uint32_t{data[i]} << (8 * i);
    return Write(index, subIndex, value);
}

uint32_t Device::Write(uint16_t index, uint8_t subIndex, uint32_t value) {
    // Counted before any check, so refused writes are included.
    ++writes_;
    if (index == kDeviceType) return sdo::kReadOnly;
    if (index == kIdentity) return subIndex <= kIdentityEntries ? sdo::kReadOnly : sdo::kNoSubIndex;
    if (index == kStoreParameters) return WriteStore(subIndex, value);
    if (index == kRestoreDefaults) return WriteRestore(subIndex, value);
    // Tested before Locate, so in OPERATIONAL an index in the PDO range gets the device-state
    // abort even where the device has no such record.
    if (state_ == NmtState::Operational && index >= kFirstPdoObject && index <= kLastPdoObject)
        return sdo::kDeviceState;
    const PdoSlot slot = Locate(index);
    if (slot.pdo == nullptr) {
        // A write to an application object is accepted but its value is not kept, in line with
        // Read, which answers 0 for them.
        for (const MappableObject& object : profile_.objects)
            if (object.index == index) return FindObject(index, subIndex) ? sdo::kOk : sdo::kNoSubIndex;
        return sdo::kNoObject;
    }
    return slot.mapping ? WriteMapping(*slot.pdo, slot.type, subIndex, value)
                        : WriteCommunication(*slot.pdo, slot.type, subIndex, value);
}

// Works on the record passed in and on no member, so LoadPdos can run the same checks on a copy
// while Write applies them to the live record.
uint32_t Device::WriteCommunication(PdoParameters& pdo, PdoType type, uint8_t subIndex, uint32_t value) const {
    // Validity is taken from the record before the write; the COB-ID and inhibit time cases depend
    // on it.
    const bool valid = (pdo.cobId & kCobIdNotValid) == 0;
    switch (subIndex) {
        case 0: return sdo::kReadOnly;
        case kSubCobId: {
            // The mask covers bits 11 to 28, so only 11-bit identifiers pass: 0x181 is accepted,
            // 0x881 is not. This holds for a PDO being made not valid as well.
            if ((value & kExtendedFrame) != 0 || (value & 0x1FFFF800) != 0) return sdo::kInvalidValue;
            const bool makeValid = (value & kCobIdNotValid) == 0;
            if (makeValid) {
                if (IsRestrictedCobId(value & kCobIdMask)) return sdo::kInvalidValue;
                // The identifier of a valid PDO may not change; it has to be made not valid first.
                if (valid && (value & kCobIdMask) != (pdo.cobId & kCobIdMask)) return sdo::kInvalidValue;
            }
            pdo.cobId = value;
            return sdo::kOk;
        }
        case kSubTxType:
            // Has to come before ValidTransmissionType, which lets values above 255 through, and
            // before the cast, which would cut 0x101 down to 1.
            if (value > 0xFF) return sdo::kValueTooHigh;
            if (!ValidTransmissionType(type, value)) return sdo::kInvalidValue;
            pdo.transmissionType = static_cast<uint8_t>(value);
            return sdo::kOk;
        case kSubInhibitTime:
            // The inhibit time is fixed while the PDO is valid; the event timer below has no such
            // condition.
            if (valid) return sdo::kUnsupportedAccess;
            if (value > 0xFFFF) return sdo::kValueTooHigh;
            pdo.inhibitTime = static_cast<uint16_t>(value);
            return sdo::kOk;
        case kSubEventTimer:
            if (value > 0xFFFF) return sdo::kValueTooHigh;
            pdo.eventTimer = static_cast<uint16_t>(value);
            return sdo::kOk;
        default: return sdo::kNoSubIndex;
    }
}

// An entry packs index, sub-index and bit length: 0x60400010 is index 0x6040, sub-index 0, 16
// bits. The object must be known, mappable in the direction of this PDO and exactly as long as the
// entry says, so part of an object cannot be mapped.
uint32_t Device::CheckMappingEntry(PdoType type, uint32_t value) const {
    if (value == 0) return sdo::kOk;  // clears the entry
    const auto index = static_cast<uint16_t>(value >> 16);
    const auto subIndex = static_cast<uint8_t>(value >> 8);
    const auto bits = static_cast<uint8_t>(value);
    const MappableObject* object = FindObject(index, subIndex);
    if (object == nullptr) {
        bool indexExists = false;
        for (const MappableObject& o : profile_.objects) indexExists = indexExists || o.index == index;
        return indexExists ? sdo::kNoSubIndex : sdo::kNoObject;
    }
    const bool directionOk = type == PdoType::Rx ? object->rxMappable : object->txMappable;
    if (!directionOk || bits != object->bits) return sdo::kNotMappable;
    return sdo::kOk;
}

// Enforces the remapping order: make the PDO not valid, set the count to 0, write the entries, set
// the count, make it valid again. A step out of turn is refused and the record stays as it was.
uint32_t Device::WriteMapping(PdoParameters& pdo, PdoType type, uint8_t subIndex, uint32_t value) const {
    if (subIndex > kMaxMappingEntries) return sdo::kNoSubIndex;
    // The mapping may change only while the PDO is not valid.
    if ((pdo.cobId & kCobIdNotValid) == 0) return sdo::kUnsupportedAccess;
    if (subIndex == 0) {
        // Bounds the count before it is used to index the mapping array here and in TotalBits.
        if (value > kMaxMappingEntries) return sdo::kValueTooHigh;
        const auto entries = static_cast<uint8_t>(value);
        // Each entry covered by the count must be filled; cleared ones may stand only behind it. A
        // count of 0 skips the loop and passes.
        for (uint8_t i = 0; i < entries; ++i)
            if (pdo.mapping[i] == 0) return sdo::kIncompatible;
        // A CAN frame holds 8 bytes, 64 bits: two 32-bit objects just fit, and one more bit is
        // refused.
        if (TotalBits(pdo, entries) > 64) return sdo::kLengthExceeded;
        pdo.entriesInUse = entries;
        return sdo::kOk;
    }
    // Entries may be written only while sub-index 0 is 0.
    if (pdo.entriesInUse != 0) return sdo::kUnsupportedAccess;
    if (const uint32_t abort = CheckMappingEntry(type, value); abort != sdo::kOk) return abort;
    // Sub-index 1 is the first array element, as sub-index 0 is the count.
    pdo.mapping[subIndex - 1] = value;
    return sdo::kOk;
}

}  // namespace halbrik
