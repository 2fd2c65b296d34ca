#include "cli/plan/ShowReading.h"

#include "cli/base/Hex.h"

namespace cli {

ShowReading ReadForShow(ICliLibrary& library, const BusSettings& bus, uint8_t node) {
    ShowReading reading;
    reading.node = node;
    const uint8_t slot = bus.slot;
    auto fail = [&](uint16_t status, const std::string& what) {
        if (!reading.error) reading.error = Error::FromCall("read", status, 0, what);
    };
    if (const uint16_t s = library.AddNode(slot, node, BaudFactorOf(bus.baudCode), bus.sdoTimeoutMs); s != status::kOk) {
        fail(s, "node " + std::to_string(node) + " could not be added");
        return reading;
    }
    for (PdoKind kind : {PdoKind::Rx, PdoKind::Tx}) {
        const char* name = kind == PdoKind::Rx ? "RxPDO" : "TxPDO";
        std::vector<uint16_t> cobIds;
        if (const uint16_t s = library.ListPdos(slot, node, kind, cobIds); s != status::kOk) {
            fail(s, std::string("the ") + name + " list could not be read");
            continue;
        }
        (kind == PdoKind::Rx ? reading.rxListFull : reading.txListFull) = cobIds.size() >= kListedAtMost;
        for (uint16_t cobId : cobIds) {
            ShownPdo pdo;
            pdo.kind = kind;
            pdo.cobId = cobId;
            pdo.status = library.GetPdoInfo(slot, cobId, pdo.info);
            if (pdo.status != status::kOk) {
                fail(pdo.status, std::string("the detail of ") + name + " " + Hex(cobId, kBareHex) + " could not be read");
            }
            reading.pdos.push_back(pdo);
        }
    }
    return reading;
}

}  // namespace cli
