// The commissioning program's library interface bound to the master library: the 14 operations
// as the loader bound them, the exports beyond them as found by name when the program starts.
#pragma once

#include "cli/base/ICliLibrary.h"

namespace cli {

// Holds nothing of its own but a reference to the shared table of exports, so all objects behave
// alike and any state of the bus lies in the library. Every operation returns the library's status
// unchanged, or HALBRIK_BAD_ARGUMENT when its export is missing.
class HalbrikCliLibrary final : public ICliLibrary {
public:
    HalbrikCliLibrary();

    uint16_t InitMaster(uint8_t slot, uint8_t baudCode) override;
    uint16_t ShutdownMaster(uint8_t slot) override;
    uint16_t AddNode(uint8_t slot, uint8_t node, uint16_t baudFactor, uint16_t sdoTimeoutMs) override;
    // cobIds is replaced even when the status tells of a failure, so check the status before using
    // the list.
    uint16_t ListPdos(uint8_t slot, uint8_t node, PdoKind kind, std::vector<uint16_t>& cobIds) override;
    uint16_t GetPdoInfo(uint8_t slot, uint16_t cobId, PdoInfo& info) override;

    std::vector<std::string> MissingExports() const override;
    // record is emptied on failure, except when the export is missing, which leaves it untouched.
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
    // On success data holds at most capacity bytes; otherwise it is empty.
    uint16_t Upload(uint8_t slot, uint8_t node, ObjectAddress address, std::vector<uint8_t>& data, uint32_t capacity,
                    uint32_t& abortCode) override;
    uint16_t Download(uint8_t slot, uint8_t node, ObjectAddress address, std::span<const uint8_t> data,
                      uint32_t& abortCode) override;
    uint16_t WritePdoRecordHeld(uint8_t slot, uint8_t node, PdoAddress pdo, const PdoRecord& record,
                                const PdoRecord& held, uint32_t& abortCode) override;
    // Fills in each read's own status, value and abort code in place, and stops at the first batch
    // that fails.
    uint16_t ReadObjects(uint8_t slot, std::vector<ObjectRead>& reads) override;

private:
    // Defined in the source file, which keeps the master library's headers out of this one.
    struct Exports;
    const Exports& exports_;
};

}  // namespace cli
