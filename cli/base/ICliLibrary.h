// The master module library as the commissioning program calls it: the few of its 14 operations
// that it needs, and the named exports beyond them, which a library may lack. Every call returns
// the library's status, 0 for success; a device's abort code comes back where it gave one.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cli/base/ObjectAddress.h"
#include "cli/base/PdoRecord.h"

namespace cli {

// What GetPDOInfo tells of one PDO.
struct PdoInfo {
    uint8_t transmissionType = 0;
    uint16_t eventTimer = 0;
    std::vector<uint32_t> mapping;
};

// One read of ReadObjects: the node and sub-index in, the status, value and abort code out.
struct ObjectRead {
    uint8_t node = 0;
    ObjectAddress address;
    uint16_t status = 0;
    uint32_t value = 0;
    uint32_t abortCode = 0;
};

// The calls may overlap for different nodes of one slot, from several threads; calls for one node
// are made one at a time.
class ICliLibrary {
public:
    virtual ~ICliLibrary() = default;

    // The 14 operations' part.
    virtual uint16_t InitMaster(uint8_t slot, uint8_t baudCode) = 0;
    virtual uint16_t ShutdownMaster(uint8_t slot) = 0;
    virtual uint16_t AddNode(uint8_t slot, uint8_t node, uint16_t baudFactor, uint16_t sdoTimeoutMs) = 0;
    virtual uint16_t ListPdos(uint8_t slot, uint8_t node, PdoKind kind, std::vector<uint16_t>& cobIds) = 0;
    virtual uint16_t GetPdoInfo(uint8_t slot, uint16_t cobId, PdoInfo& info) = 0;

    // The exports beyond them that this library lacks, by name; empty when it has them all.
    virtual std::vector<std::string> MissingExports() const = 0;
    virtual uint16_t ReadPdoRecord(uint8_t slot, uint8_t node, PdoAddress pdo, const RecordParts& parts,
                                   PdoRecord& record, uint32_t& abortCode) = 0;
    // Gives the record what `record` holds (communication sub-indices 1 to 6; the mapping when
    // `entries` is set), writing only what differs, with the library's write-back on failure.
    virtual uint16_t WritePdoRecord(uint8_t slot, uint8_t node, PdoAddress pdo, const PdoRecord& record,
                                    uint32_t& abortCode) = 0;
    virtual uint16_t ReadObject(uint8_t slot, uint8_t node, uint16_t index, uint8_t subIndex, uint32_t& value,
                                uint32_t& abortCode) = 0;
    virtual uint16_t WriteObject(uint8_t slot, uint8_t node, uint16_t index, uint8_t subIndex, uint32_t value,
                                 uint8_t size, uint32_t& abortCode) = 0;
    virtual uint16_t Nmt(uint8_t slot, uint8_t node, uint8_t command) = 0;

    // Whole values of any size, on any node once the master runs, added or not.
    // The SDO time-out of these calls and the record calls above on the slot, 1 to 65535 ms.
    virtual uint16_t SetSdoTimeout(uint8_t slot, uint16_t timeoutMs) = 0;
    // Uploads one sub-index: `data` holds the bytes received, at most `capacity` of them; a device
    // that indicates or sends more has its transfer aborted.
    virtual uint16_t Upload(uint8_t slot, uint8_t node, ObjectAddress address, std::vector<uint8_t>& data,
                            uint32_t capacity, uint32_t& abortCode) = 0;
    // Downloads `data` (0 to 65536 bytes) to one sub-index, with its size indicated.
    virtual uint16_t Download(uint8_t slot, uint8_t node, ObjectAddress address, std::span<const uint8_t> data,
                              uint32_t& abortCode) = 0;
    // WritePdoRecord given what the caller has just read of the record (`held`, as ReadPdoRecord
    // gave it): the parts it holds are taken as the device's and not read again.
    virtual uint16_t WritePdoRecordHeld(uint8_t slot, uint8_t node, PdoAddress pdo,
                                        const PdoRecord& record, const PdoRecord& held, uint32_t& abortCode) = 0;
    // Objects of 1 to 4 bytes of many nodes read at once, each node's in their order: a node that
    // leaves one unanswered is asked nothing more (its later reads get kNoAnswer). Each read's own
    // status says what it found; the call's is 0 when the reads ran, kBusUnavailable when the bus
    // was lost.
    virtual uint16_t ReadObjects(uint8_t slot, std::vector<ObjectRead>& reads) = 0;
};

// Statuses and NMT commands the program acts on; the library's header has the whole table.
namespace status {
constexpr uint16_t kOk = 0;
constexpr uint16_t kNoAnswer = 7;
constexpr uint16_t kDeviceRefused = 24;
constexpr uint16_t kProtocolError = 25;
constexpr uint16_t kBadPdoNumber = 14;
constexpr uint16_t kWrongDeviceState = 26;
constexpr uint16_t kLeftChanged = 27;
constexpr uint16_t kBusUnavailable = 29;
}  // namespace status

namespace nmt {
constexpr uint8_t kStart = 0x01;
constexpr uint8_t kEnterPreOperational = 0x80;
}  // namespace nmt

}  // namespace cli
