// An in-memory master library for the commissioning program's tests: nodes with PDO records,
// an identity and an NMT state, every call written down, and faults planted by call.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cli/base/ICliLibrary.h"

namespace cli::testing {

struct FakeNode {
    uint32_t vendor = 0x4F2;
    uint32_t product = 0x401;
    bool hasIdentity = true;
    bool operational = false;  // refuses PDO writes with 26, as a device may
    std::vector<PdoRecord> rx;  // by number from 1; an empty record is one the device lacks
    std::vector<PdoRecord> tx;
    int saves = 0;
};

// A record with sub-indices 0 to 5 and eight mapping entries, `used` of them in use.
PdoRecord Record(uint32_t cobId, uint8_t txType, std::vector<uint32_t> entries);

class FakeCliLibrary final : public ICliLibrary {
public:
    std::map<uint8_t, FakeNode> nodes;
    // Every call, as "write 5 tx 1"; see the .cpp for the forms.
    std::vector<std::string> calls;
    // Called with each call's text before it acts; a status other than 0 fails the call. A write
    // failed with 27 or 29 still leaves the record changed, as the node may hold it.
    std::function<uint16_t(const std::string&)> fault;
    uint16_t initStatus = 0;
    bool lacksExports = false;

    uint16_t InitMaster(uint8_t slot, uint8_t baudCode) override;
    uint16_t ShutdownMaster(uint8_t slot) override;
    uint16_t AddNode(uint8_t slot, uint8_t node, uint16_t baudFactor, uint16_t sdoTimeoutMs) override;
    uint16_t ListPdos(uint8_t slot, uint8_t node, PdoKind kind, std::vector<uint16_t>& cobIds) override;
    uint16_t GetPdoInfo(uint8_t slot, uint16_t cobId, PdoInfo& info) override;
    std::vector<std::string> MissingExports() const override;
    uint16_t ReadPdoRecord(uint8_t slot, uint8_t node, PdoKind kind, uint16_t number, const RecordParts& parts,
                           PdoRecord& record, uint32_t& abortCode) override;
    uint16_t WritePdoRecord(uint8_t slot, uint8_t node, PdoKind kind, uint16_t number, const PdoRecord& record,
                            uint32_t& abortCode) override;
    uint16_t ReadObject(uint8_t slot, uint8_t node, uint16_t index, uint8_t subIndex, uint32_t& value,
                        uint32_t& abortCode) override;
    uint16_t WriteObject(uint8_t slot, uint8_t node, uint16_t index, uint8_t subIndex, uint32_t value, uint8_t size,
                         uint32_t& abortCode) override;
    uint16_t Nmt(uint8_t slot, uint8_t node, uint8_t command) override;

    bool running = false;

private:
    uint16_t Call(const std::string& text);
    PdoRecord* Find(uint8_t node, PdoKind kind, uint16_t number);
    std::map<uint8_t, bool> added_;
};

}  // namespace cli::testing
