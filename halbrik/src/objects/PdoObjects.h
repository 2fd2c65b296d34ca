// The PDO objects of a CANopen device's dictionary (CiA 301), as master and devices both name them.
#pragma once

#include <cstdint>

namespace halbrik {

enum class PdoType : uint8_t { Rx = 0, Tx = 1 };

constexpr uint16_t kDeviceTypeObject = 0x1000;
constexpr uint16_t kRxPdoCommunication = 0x1400;  // RxPDO communication parameter
constexpr uint16_t kRxPdoMapping = 0x1600;        // RxPDO mapping parameter
constexpr uint16_t kTxPdoCommunication = 0x1800;  // TxPDO communication parameter
constexpr uint16_t kTxPdoMapping = 0x1A00;        // TxPDO mapping parameter
constexpr uint16_t kPdoRecordsPerKind = 0x200;

// Sub-indices of a PDO communication parameter record.
constexpr uint8_t kSubCobId = 1;        // UNSIGNED32
constexpr uint8_t kSubTxType = 2;       // UNSIGNED8
constexpr uint8_t kSubInhibitTime = 3;  // UNSIGNED16, 100 µs
constexpr uint8_t kSubReserved = 4;     // UNSIGNED8
constexpr uint8_t kSubEventTimer = 5;   // UNSIGNED16, ms
constexpr uint8_t kSubSyncStart = 6;    // UNSIGNED8
constexpr uint8_t kHighestCommunicationSub = kSubSyncStart;

// The size in bytes of a communication record's sub-index 0 to 6.
constexpr uint8_t CommunicationEntrySize(uint8_t subIndex) {
    switch (subIndex) {
        case kSubCobId: return 4;
        case kSubInhibitTime:
        case kSubEventTimer: return 2;
        default: return 1;
    }
}

// Bits of the COB-ID entry.
constexpr uint32_t kCobIdNotValid = 0x80000000u;  // bit 31
constexpr uint32_t kCobIdNoRtr = 0x40000000u;     // bit 30
constexpr uint32_t kCobIdExtended = 0x20000000u;  // bit 29: a 29-bit identifier
constexpr uint32_t kCobIdMask = 0x7FF;

// Identifiers that CANopen keeps from PDOs (NMT, the reserved ranges, SDO, NMT error control and
// LSS), and anything wider than 11 bits.
constexpr bool IsRestrictedCobId(uint32_t cobId) {
    return cobId <= 0x07F || (cobId >= 0x101 && cobId <= 0x180) || (cobId >= 0x581 && cobId <= 0x5FF) ||
           (cobId >= 0x601 && cobId <= 0x67F) || (cobId >= 0x6E0 && cobId <= 0x6FF) || cobId >= 0x701;
}

// The most entries the 14 operations map into one PDO, and the sub-indices a mapping record has.
constexpr uint8_t kMaxMappingEntries = 8;
constexpr uint8_t kMappingSubIndices = 64;
// Mapping sub-index 0 of a multiplexed PDO: it counts no entries.
constexpr uint8_t kSourceMultiplexed = 0xFE;       // SAM-MPDO
constexpr uint8_t kDestinationMultiplexed = 0xFF;  // DAM-MPDO

constexpr uint32_t MappingValue(uint16_t index, uint8_t subIndex, uint8_t bits) {
    return uint32_t{index} << 16 | uint32_t{subIndex} << 8 | bits;
}

constexpr uint16_t CommunicationIndex(PdoType type, uint16_t number) {
    return static_cast<uint16_t>((type == PdoType::Rx ? kRxPdoCommunication : kTxPdoCommunication) + number);
}

constexpr uint16_t MappingIndex(PdoType type, uint16_t number) {
    return static_cast<uint16_t>((type == PdoType::Rx ? kRxPdoMapping : kTxPdoMapping) + number);
}

}  // namespace halbrik
