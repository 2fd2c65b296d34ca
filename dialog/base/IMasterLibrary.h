// The 14 operations of the master module library, as the dialog calls them. Each returns the
// library's status, 0 for success.
#pragma once

#include <cstdint>

// The dialog logic knows the library only through this interface, so a wrapper such as
// SignallingLibrary can stand in front of the real one.
class IMasterLibrary {
public:
    virtual ~IMasterLibrary() = default;

    // baudCode is an index into kBitRates, 0 to 7.
    virtual uint16_t InitMaster(uint8_t slot, uint8_t mode, uint8_t baudCode, uint8_t flag) = 0;
    virtual uint16_t ShutdownMaster(uint8_t slot) = 0;
    // baudFactor is the value kBitRates pairs with the chosen rate, for example 15 for 10 kbps; it
    // is not the bit-rate code.
    virtual uint16_t AddNode(uint8_t slot, uint8_t node, uint8_t one, uint16_t baudFactor, uint16_t twoHundred,
                             uint8_t flag) = 0;
    virtual uint16_t RemoveNode(uint8_t slot, uint8_t node, uint8_t flag) = 0;
    virtual uint16_t InstallPDO(uint8_t slot, uint8_t node, uint32_t cobId, uint8_t type, uint32_t pdoNumber,
                                uint8_t flag) = 0;
    virtual uint16_t RemovePDO(uint8_t slot, uint8_t node, uint16_t cobId, uint8_t entry, uint8_t flag) = 0;
    // entry is 8 bits wide, so a larger number must be refused before the call: 256 would arrive
    // as 0. In CANopen's mapping layout 0x62000208 means object 0x6200, sub-index 2, 8 bits.
    virtual uint16_t DynamicPDO(uint8_t slot, uint8_t node, uint16_t cobId, uint8_t type, uint8_t entry,
                                uint32_t mapping, uint8_t flag) = 0;
    // The present COB-ID is passed in 16 bits, the new one in 32.
    virtual uint16_t ChangePDOID(uint8_t slot, uint16_t cobId, uint32_t newCobId, uint8_t flag) = 0;
    virtual uint16_t SetPDOTxType(uint8_t slot, uint16_t cobId, uint8_t txType, uint8_t flag) = 0;
    virtual uint16_t SetPDOUseEntry(uint8_t slot, uint16_t cobId, uint8_t entries, uint8_t flag) = 0;
    virtual uint16_t SetPDOEventTimer(uint8_t slot, uint16_t cobId, uint32_t eventTimer, uint8_t flag) = 0;
    // The arrays hold 10 elements.
    virtual uint16_t GetRxPDOIDList(uint8_t slot, uint8_t node, uint8_t* count, uint16_t* cobIds, uint8_t flag) = 0;
    virtual uint16_t GetTxPDOIDList(uint8_t slot, uint8_t node, uint8_t* count, uint16_t* cobIds, uint8_t flag) = 0;
    // The results come back through the pointers; the return value carries only the status.
    virtual uint16_t GetPDOInfo(uint8_t slot, uint32_t cobId, uint8_t* out1, uint8_t* out2, uint8_t* txType,
                                uint16_t* eventTimer, uint8_t* count, uint32_t* mappings, uint8_t flag) = 0;
};
