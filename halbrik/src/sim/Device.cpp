#include "Device.h"

#include <utility>

#include "can/NmtFrame.h"
#include "sdo/SdoAbort.h"

namespace halbrik {

namespace {

constexpr uint16_t kDeviceType = kDeviceTypeObject;
constexpr uint16_t kDeviceName = 0x1008;
constexpr uint16_t kStoreParameters = 0x1010;
constexpr uint16_t kIdentity = 0x1018;
constexpr uint8_t kIdentityEntries = 4;  // vendor, product, revision, serial number
constexpr uint8_t kStoreEntries = 1;     // sub-index 1: all parameters
constexpr uint32_t kSaveSignature = 0x65766173;  // "save", least significant byte first
constexpr uint32_t kSavesOnCommand = 1;
// PDO parameters, which a device in OPERATIONAL keeps as they are.
constexpr uint16_t kFirstPdoObject = kRxPdoCommunication;
constexpr uint16_t kLastPdoObject = kTxPdoMapping + kPdoRecordsPerKind - 1;
constexpr uint8_t kCommunicationHighestSub = 5;
constexpr uint32_t kExtendedFrame = kCobIdExtended;

bool ValidTransmissionType(PdoType type, uint32_t value) {
    if (value <= 240 || value >= 254) return true;
    // 252 and 253 are the RTR-only types, which only a transmitter can serve.
    return type == PdoType::Tx && (value == 252 || value == 253);
}

uint32_t TotalBits(const PdoParameters& pdo, uint8_t entries) {
    uint32_t bits = 0;
    for (uint8_t i = 0; i < entries; ++i) bits += pdo.mapping[i] & 0xFF;
    return bits;
}

}  // namespace

Device::Device(DeviceProfile profile)
    : profile_(std::move(profile)), storedRx_(profile_.rxPdos), storedTx_(profile_.txPdos) {}

void Device::Command(uint8_t command) {
    switch (static_cast<can::NmtCommand>(command)) {
        case can::NmtCommand::Start: state_ = NmtState::Operational; return;
        case can::NmtCommand::Stop: state_ = NmtState::Stopped; return;
        case can::NmtCommand::EnterPreOperational: state_ = NmtState::PreOperational; return;
        case can::NmtCommand::ResetNode:
        case can::NmtCommand::ResetCommunication:
            profile_.rxPdos = storedRx_;
            profile_.txPdos = storedTx_;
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

// Saving keeps the PDO configuration as it is now; a reset brings it back.
uint32_t Device::WriteStore(uint8_t subIndex, uint32_t value) {
    if (subIndex == 0) return sdo::kReadOnly;
    if (subIndex > kStoreEntries) return sdo::kNoSubIndex;
    if (value != kSaveSignature) return sdo::kCannotStore;
    storedRx_ = profile_.rxPdos;
    storedTx_ = profile_.txPdos;
    return sdo::kOk;
}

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
        if (n >= range.pdos->size()) return {};
        return {&(*range.pdos)[n], range.type, range.mapping};
    }
    return {};
}

const MappableObject* Device::FindObject(uint16_t index, uint8_t subIndex) const {
    for (const MappableObject& object : profile_.objects)
        if (object.index == index && object.subIndex == subIndex) return &object;
    return nullptr;
}

uint32_t Device::Read(uint16_t index, uint8_t subIndex, uint32_t& value) {
    ++reads_;
    if (index == kDeviceType) {
        if (subIndex != 0) return sdo::kNoSubIndex;
        value = profile_.deviceType;
        return sdo::kOk;
    }
    if (index == kIdentity) return ReadIdentity(subIndex, value);
    if (index == kStoreParameters) {
        if (subIndex > kStoreEntries) return sdo::kNoSubIndex;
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
            case 0: value = kCommunicationHighestSub; return sdo::kOk;
            case kSubCobId: value = pdo.cobId; return sdo::kOk;
            case kSubTxType: value = pdo.transmissionType; return sdo::kOk;
            case kSubInhibitTime: value = pdo.inhibitTime; return sdo::kOk;
            case kSubEventTimer: value = pdo.eventTimer; return sdo::kOk;
            default: return sdo::kNoSubIndex;
        }
    }
    bool indexExists = false;
    for (const MappableObject& object : profile_.objects) indexExists = indexExists || object.index == index;
    if (!indexExists) return sdo::kNoObject;
    if (FindObject(index, subIndex) == nullptr) return sdo::kNoSubIndex;
    value = 0;  // process data is not simulated
    return sdo::kOk;
}

uint8_t Device::SizeOf(uint16_t index, uint8_t subIndex) {
    if (index == kDeviceType) return 4;
    if (index == kIdentity || index == kStoreParameters) return subIndex == 0 ? 1 : 4;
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
    return object == nullptr ? 0 : static_cast<uint8_t>((object->bits + 7) / 8);
}

uint32_t Device::Upload(uint16_t index, uint8_t subIndex, std::vector<uint8_t>& data) {
    data.clear();
    if (index == kDeviceName) {
        if (subIndex != 0) return sdo::kNoSubIndex;
        data.assign(profile_.description.begin(), profile_.description.end());
        return sdo::kOk;
    }
    uint32_t value = 0;
    if (const uint32_t abort = Read(index, subIndex, value); abort != sdo::kOk) return abort;
    for (uint8_t i = 0; i < SizeOf(index, subIndex); ++i) data.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return sdo::kOk;
}

uint32_t Device::Download(uint16_t index, uint8_t subIndex, std::span<const uint8_t> data, bool sizeGiven) {
    if (index == kDeviceName) return subIndex == 0 ? sdo::kReadOnly : sdo::kNoSubIndex;
    const uint8_t size = SizeOf(index, subIndex);
    if (size != 0 && sizeGiven && data.size() != size) return sdo::kLengthMismatch;
    if (data.size() > 4) return sdo::kLengthMismatch;
    uint32_t value = 0;
    for (size_t i = 0; i < data.size(); ++i) value |= uint32_t{data[i]} << (8 * i);
    return Write(index, subIndex, value);
}

uint32_t Device::Write(uint16_t index, uint8_t subIndex, uint32_t value) {
    ++writes_;
    if (index == kDeviceType) return sdo::kReadOnly;
    if (index == kIdentity) return subIndex <= kIdentityEntries ? sdo::kReadOnly : sdo::kNoSubIndex;
    if (index == kStoreParameters) return WriteStore(subIndex, value);
    if (state_ == NmtState::Operational && index >= kFirstPdoObject && index <= kLastPdoObject)
        return sdo::kDeviceState;
    const PdoSlot slot = Locate(index);
    if (slot.pdo == nullptr) {
        for (const MappableObject& object : profile_.objects)
            if (object.index == index) return FindObject(index, subIndex) ? sdo::kOk : sdo::kNoSubIndex;
        return sdo::kNoObject;
    }
    return slot.mapping ? WriteMapping(*slot.pdo, slot.type, subIndex, value)
                        : WriteCommunication(*slot.pdo, slot.type, subIndex, value);
}

uint32_t Device::WriteCommunication(PdoParameters& pdo, PdoType type, uint8_t subIndex, uint32_t value) {
    const bool valid = (pdo.cobId & kCobIdNotValid) == 0;
    switch (subIndex) {
        case 0: return sdo::kReadOnly;
        case kSubCobId: {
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
            if (value > 0xFF) return sdo::kValueTooHigh;
            if (!ValidTransmissionType(type, value)) return sdo::kInvalidValue;
            pdo.transmissionType = static_cast<uint8_t>(value);
            return sdo::kOk;
        case kSubInhibitTime:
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

uint32_t Device::WriteMapping(PdoParameters& pdo, PdoType type, uint8_t subIndex, uint32_t value) {
    if (subIndex > kMaxMappingEntries) return sdo::kNoSubIndex;
    // The mapping may change only while the PDO is not valid.
    if ((pdo.cobId & kCobIdNotValid) == 0) return sdo::kUnsupportedAccess;
    if (subIndex == 0) {
        if (value > kMaxMappingEntries) return sdo::kValueTooHigh;
        const auto entries = static_cast<uint8_t>(value);
        for (uint8_t i = 0; i < entries; ++i)
            if (pdo.mapping[i] == 0) return sdo::kIncompatible;
        if (TotalBits(pdo, entries) > 64) return sdo::kLengthExceeded;
        pdo.entriesInUse = entries;
        return sdo::kOk;
    }
    // Entries may be written only while sub-index 0 is 0.
    if (pdo.entriesInUse != 0) return sdo::kUnsupportedAccess;
    if (const uint32_t abort = CheckMappingEntry(type, value); abort != sdo::kOk) return abort;
    pdo.mapping[subIndex - 1] = value;
    return sdo::kOk;
}

}  // namespace halbrik
