// What `show` lists of a node through the 14 operations only: its RxPDOs, then its TxPDOs, each
// with its transmission type, event timer and mapping, as the dialog shows them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/base/ICliLibrary.h"
#include "cli/base/BusSettings.h"
#include "cli/base/Error.h"

namespace cli {

// The most PDOs of a kind the library's list holds.
constexpr size_t kListedAtMost = 10;

struct ShownPdo {
    PdoKind kind = PdoKind::Rx;
    uint16_t cobId = 0;
    uint16_t status = 0;  // GetPDOInfo's; the detail below holds only when it is 0
    PdoInfo info;
};

struct ShowReading {
    uint8_t node = 0;
    std::vector<ShownPdo> pdos;  // RxPDOs, then TxPDOs, in the library's order
    // A list the library filled to its 10 elements: the node may have more PDOs of that kind.
    bool rxListFull = false;
    bool txListFull = false;
    // The first failure, with the step: "add node", "list RxPDOs", "detail of RxPDO 201".
    std::optional<Error> error;
};

// The node is added first: the 14 operations work on added nodes only.
ShowReading ReadForShow(ICliLibrary& library, const BusSettings& bus, uint8_t node);

}  // namespace cli
