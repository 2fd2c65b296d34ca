// An in-memory master library for the commissioning program's tests: nodes with PDO records,
// an identity, an object dictionary of byte values and an NMT state, every call written down, and
// faults planted by call or by object.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/base/ICliLibrary.h"

namespace cli::testing {

enum class FakeAccess : uint8_t { ro, wo, rw, constant };

// One sub-index of a node's dictionary as the device holds it.
struct FakeObject {
    std::vector<uint8_t> bytes;
    // 0: a value of fixed size, bytes.size(); else a string that takes 0 to maxSize bytes.
    size_t maxSize = 0;
    FakeAccess access = FakeAccess::rw;
    uint32_t readAbort = 0;   // a read is refused with this code
    uint32_t writeAbort = 0;  // a write is refused with this code
    bool silent = false;      // the device never answers for it
};

// A fixed-size value, little-endian as the bus carries it.
FakeObject ObjectValue(uint64_t value, size_t size, FakeAccess access = FakeAccess::rw);
// A string's bytes, writable up to `maxSize`.
FakeObject ObjectText(const std::string& text, size_t maxSize, FakeAccess access = FakeAccess::rw);

struct FakeNode {
    uint32_t vendor = 0x4F2;
    uint32_t product = 0x401;
    bool hasIdentity = true;
    bool operational = false;  // refuses PDO writes with 26, as a device may
    std::vector<PdoRecord> rx;  // by number from 1; an empty record is one the device lacks
    std::vector<PdoRecord> tx;
    // Sub-indices beyond the identity and the PDO records, which upload and download reach too.
    std::map<ObjectAddress, FakeObject> objects;
    int saves = 0;
};

// A record with sub-indices 0 to 5 and eight mapping entries, `used` of them in use.
PdoRecord Record(uint32_t cobId, uint8_t txType, std::vector<uint32_t> entries);

class FakeCliLibrary final : public ICliLibrary {
public:
    std::map<uint8_t, FakeNode> nodes;
    // Every call, as "write 5 tx 1"; see the .cpp for the forms.
    std::vector<std::string> calls;
    // Called with each call's text before it acts, outside the library's lock (several threads may
    // call it at once); a status other than 0 fails the call. A write failed with 27 or 29 still
    // leaves the record changed, as the node may hold it. ReadObjects asks it for each read, as
    // "object-read ...", without writing each down.
    std::function<uint16_t(const std::string&)> fault;
    uint16_t initStatus = 0;
    bool lacksExports = false;       // lacks the record exports
    bool lacksValueExports = false;  // lacks upload, download, the SDO time-out and the held write
    bool lacksReadObjects = false;

    uint16_t InitMaster(uint8_t slot, uint8_t baudCode) override;
    uint16_t ShutdownMaster(uint8_t slot) override;
    uint16_t AddNode(uint8_t slot, uint8_t node, uint16_t baudFactor, uint16_t sdoTimeoutMs) override;
    uint16_t ListPdos(uint8_t slot, uint8_t node, PdoKind kind, std::vector<uint16_t>& cobIds) override;
    uint16_t GetPdoInfo(uint8_t slot, uint16_t cobId, PdoInfo& info) override;
    std::vector<std::string> MissingExports() const override;
    uint16_t ReadPdoRecord(uint8_t slot, uint8_t node, PdoAddress pdo, const RecordParts& parts,
                           PdoRecord& record, uint32_t& abortCode) override;
    uint16_t WritePdoRecord(uint8_t slot, uint8_t node, PdoAddress pdo, const PdoRecord& record,
                            uint32_t& abortCode) override;
    uint16_t ReadObject(uint8_t slot, uint8_t node, uint16_t index, uint8_t subIndex, uint32_t& value,
                        uint32_t& abortCode) override;
    uint16_t WriteObject(uint8_t slot, uint8_t node, uint16_t index, uint8_t subIndex, uint32_t value, uint8_t size,
                         uint32_t& abortCode) override;
    uint16_t Nmt(uint8_t slot, uint8_t node, uint8_t command) override;
    uint16_t SetSdoTimeout(uint8_t slot, uint16_t timeoutMs) override;
    uint16_t Upload(uint8_t slot, uint8_t node, ObjectAddress address, std::vector<uint8_t>& data, uint32_t capacity,
                    uint32_t& abortCode) override;
    uint16_t Download(uint8_t slot, uint8_t node, ObjectAddress address, std::span<const uint8_t> data,
                      uint32_t& abortCode) override;
    uint16_t WritePdoRecordHeld(uint8_t slot, uint8_t node, PdoAddress pdo, const PdoRecord& record,
                                const PdoRecord& held, uint32_t& abortCode) override;
    uint16_t ReadObjects(uint8_t slot, std::vector<ObjectRead>& reads) override;

    bool running = false;
    uint16_t sdoTimeoutMs = 200;
    // The parts of the last held record given to WritePdoRecordHeld, as ReadPdoRecord gave them.
    PdoRecord lastHeld;

private:
    uint16_t Call(std::unique_lock<std::mutex>& lock, const std::string& text);
    uint16_t ReadSmall(uint8_t node, uint16_t index, uint8_t subIndex, uint32_t& value, uint32_t& abortCode);
    PdoRecord* Find(uint8_t node, PdoKind kind, uint16_t number);
    // The sub-index as the node holds it, the identity and PDO records included; nullopt with the
    // abort code when the node lacks it.
    std::optional<FakeObject> Lookup(uint8_t node, ObjectAddress address, uint32_t& abortCode);
    void Store(uint8_t node, ObjectAddress address, std::span<const uint8_t> data);
    uint16_t ApplyRecord(uint16_t s, uint8_t node, PdoAddress pdo, const PdoRecord& record,
                         uint32_t& abortCode);
    std::map<uint8_t, bool> added_;
    // The calls come from several threads at once, for different nodes, as the library takes them.
    std::mutex mutex_;
};

}  // namespace cli::testing
