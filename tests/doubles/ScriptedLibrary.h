// A master library double: answers from a script and records every call with its arguments.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dialog/base/IMasterLibrary.h"

struct ScriptedPdo {
    uint8_t txType = 0;
    uint16_t eventTimer = 0;
    std::vector<uint32_t> mappings;
    std::optional<uint8_t> reportedCount;  // a count other than mappings.size(), as a faulty library might
};

class ScriptedLibrary : public IMasterLibrary {
public:
    // Status each operation returns, by name; 0 when not set.
    std::map<std::string, uint16_t> status;
    std::vector<uint16_t> rxList, txList;  // at most 10 are written
    std::optional<uint8_t> reportedRxCount, reportedTxCount;  // counts above what is written
    std::map<uint32_t, ScriptedPdo> pdos;  // by COB-ID

    std::vector<std::string> calls;  // "InitMaster(0,0,0,1)", ...
    // Run inside every call once it is recorded, with the call's text: what happens while the
    // library holds the dialog's thread.
    std::function<void(const std::string& call)> duringCall;
    // Sets duringCall to run `during` inside the first call to `operation` from now on.
    void DuringFirst(const std::string& operation, std::function<void()> during);
    std::vector<std::string> CallsTo(const std::string& operation) const;

    uint16_t InitMaster(uint8_t slot, uint8_t mode, uint8_t baudCode, uint8_t flag) override;
    uint16_t ShutdownMaster(uint8_t slot) override;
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
    uint16_t GetRxPDOIDList(uint8_t slot, uint8_t node, uint8_t* count, uint16_t* cobIds, uint8_t flag) override;
    uint16_t GetTxPDOIDList(uint8_t slot, uint8_t node, uint8_t* count, uint16_t* cobIds, uint8_t flag) override;
    uint16_t GetPDOInfo(uint8_t slot, uint32_t cobId, uint8_t* out1, uint8_t* out2, uint8_t* txType,
                        uint16_t* eventTimer, uint8_t* count, uint32_t* mappings, uint8_t flag) override;

private:
    template <typename... Args>
    uint16_t Record(const std::string& operation, Args... args);
    uint16_t List(const std::string& operation, const std::vector<uint16_t>& list, std::optional<uint8_t> reported,
                  uint8_t slot, uint8_t node,
                  uint8_t* count, uint16_t* cobIds, uint8_t flag);
};
