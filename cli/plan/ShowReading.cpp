#include "cli/plan/ShowReading.h"

#include <cstdio>

namespace cli {

ShowReading ReadForShow(ICliLibrary& library, MasterSession& master, uint8_t slot, uint8_t node,
                        uint16_t sdoTimeoutMs) {
    ShowReading reading;
    reading.node = node;
    auto fail = [&](uint16_t status, const std::string& what) {
        if (reading.status) return;
        reading.status = status;
        reading.error = what + ": " + Describe(status);
    };
    if (const uint16_t s = master.AddNode(node, sdoTimeoutMs); s != status::kOk) {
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
                char id[8];
                std::snprintf(id, sizeof id, "%X", cobId);
                fail(pdo.status, std::string("the detail of ") + name + " " + id + " could not be read");
            }
            reading.pdos.push_back(pdo);
        }
    }
    return reading;
}

}  // namespace cli
