#include "cli/plan/DumpReading.h"

#include "cli/base/StandardObjects.h"
#include "cli/dcf/PdoRange.h"

namespace cli {

DumpReading ReadForDump(ICliLibrary& library, IConsole& console, const BusSettings& bus, uint8_t node) {
    DumpReading reading;
    reading.node = node;
    const uint8_t slot = bus.slot;
    auto fail = [&](uint16_t status, uint32_t abortCode, const std::string& what) {
        reading.error = Error::FromCall("read", status, abortCode, what);
    };
    console.Progress("node " + std::to_string(node) + ": identity");
    std::optional<uint32_t>* identity[] = {&reading.vendorNumber, &reading.productNumber, &reading.revisionNumber};
    for (uint8_t sub = 1; sub <= 3; ++sub) {
        uint32_t value = 0;
        uint32_t abortCode = 0;
        const uint16_t s = library.ReadObject(slot, node, object::kIdentity, sub, value, abortCode);
        if (s == status::kOk) {
            *identity[sub - 1] = value;
        } else if (abortCode != abort_code::kNoObject && abortCode != abort_code::kNoSubIndex && (sub == 1 || abortCode == 0)) {
            // A device without an identity has nothing to add, and the product and revision
            // numbers are optional: a device may refuse them (0x060A0023, no value). A failure
            // without the device's word (no answer, a lost bus) is the read's.
            fail(s, abortCode, "0x1018 sub-index " + std::to_string(sub) + " could not be read");
            return reading;
        }
    }
    RecordParts everything;
    // Sub-index 4 is reserved: a device may abort any access to it.
    for (uint8_t sub = 0; sub <= 6; ++sub)
        if (sub != dcf::kReservedCommunicationSub) everything.communication.insert(sub);
    everything.mapping = true;
    everything.entriesAtLeast = kMaxEntries;
    for (PdoKind kind : {PdoKind::Rx, PdoKind::Tx}) {
        for (uint16_t number = 1; number <= kPdosPerKind; ++number) {
            if (console.Interrupted()) {
                reading.error = Error::Plain(ErrorKind::Interrupted, "read", "interrupted; nothing was written");
                return reading;
            }
            console.Progress("node " + std::to_string(node) + ": read " + (kind == PdoKind::Rx ? "RxPDO " : "TxPDO ") +
                             std::to_string(number));
            DumpedPdo pdo{{kind, number}, {}};
            uint32_t abortCode = 0;
            const uint16_t s = library.ReadPdoRecord(slot, node, pdo.address, everything, pdo.record, abortCode);
            if (s == status::kBadPdoNumber) continue;  // a gap: records may follow it
            if (s != status::kOk) {
                fail(s, abortCode,
                     std::string(kind == PdoKind::Rx ? "RxPDO " : "TxPDO ") + std::to_string(number) +
                         " could not be read");
                return reading;
            }
            reading.pdos.push_back(std::move(pdo));
        }
    }
    console.Progress("");
    return reading;
}

}  // namespace cli
