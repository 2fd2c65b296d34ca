// The master library with each operation framed by the rendering's CallBegins and CallEnds: the
// one place every call of the dialog passes through. Arguments, outputs and statuses pass as they are.
#pragma once

#include "ICallSignal.h"
#include "IMasterLibrary.h"

// Implements IMasterLibrary on top of another IMasterLibrary, so code that holds the interface
// need not know whether its calls are signalled. The overrides all return a 16-bit status, which
// is also what the private template Signalled returns for the callable it is given.
class SignallingLibrary : public IMasterLibrary {
public:
    // Both arguments are kept by reference, so the caller owns them and they must outlive this
    // object.
    SignallingLibrary(IMasterLibrary& library, ICallSignal& signal) : library_(library), signal_(signal) {}

    uint16_t InitMaster(uint8_t slot, uint8_t mode, uint8_t baudCode, uint8_t flag) override;
    uint16_t ShutdownMaster(uint8_t slot) override;
    // By position, `one` and `twoHundred` match the node mode and the SDO time-out in milliseconds
    // of Halbrik's AddNode.
    uint16_t AddNode(uint8_t slot, uint8_t node, uint8_t one, uint16_t baudFactor, uint16_t twoHundred,
                     uint8_t flag) override;
    uint16_t RemoveNode(uint8_t slot, uint8_t node, uint8_t flag) override;
    uint16_t InstallPDO(uint8_t slot, uint8_t node, uint32_t cobId, uint8_t type, uint32_t pdoNumber,
                        uint8_t flag) override;
    uint16_t RemovePDO(uint8_t slot, uint8_t node, uint16_t cobId, uint8_t entry, uint8_t flag) override;
    uint16_t DynamicPDO(uint8_t slot, uint8_t node, uint16_t cobId, uint8_t type, uint8_t entry, uint32_t mapping,
                        uint8_t flag) override;
    uint16_t ChangePDOID(uint8_t slot, uint16_t cobId, uint32_t newCobId, uint8_t flag) override;
    uint16_t SetPDOTxType(uint8_t slot, uint16_t cobId, uint8_t txType, uint8_t flag) override;
    uint16_t SetPDOUseEntry(uint8_t slot, uint16_t cobId, uint8_t entries, uint8_t flag) override;
    uint16_t SetPDOEventTimer(uint8_t slot, uint16_t cobId, uint32_t eventTimer, uint8_t flag) override;
    // No capacity is passed, so `cobIds` must have room for the 10 elements Halbrik may write.
    uint16_t GetRxPDOIDList(uint8_t slot, uint8_t node, uint8_t* count, uint16_t* cobIds, uint8_t flag) override;
    uint16_t GetTxPDOIDList(uint8_t slot, uint8_t node, uint8_t* count, uint16_t* cobIds, uint8_t flag) override;
    uint16_t GetPDOInfo(uint8_t slot, uint32_t cobId, uint8_t* out1, uint8_t* out2, uint8_t* txType,
                        uint16_t* eventTimer, uint8_t* count, uint32_t* mappings, uint8_t flag) override;

private:
    // Only declared here: the definition must be visible in the source file that instantiates it.
    template <typename Call>
    uint16_t Signalled(Call call);

    IMasterLibrary& library_;
    ICallSignal& signal_;
};
