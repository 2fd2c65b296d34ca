/*
 * Fills the PDO list from the library, then the detail of the selected PDO. RefreshPdoList ends in
 * ShowPdoDetail, so list and detail change together, while a new selection reruns only the detail.
 * ShowPdoDetail also sets currentCobId, the PDO that the commands act on.
 */
#include "PdoView.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "EntryFields.h"
#include "dialog/base/ControlIds.h"
#include "dialog/base/DialogEnv.h"

namespace {

// A count above the buffer's size is taken as the buffer's size, whatever library is bound.
unsigned Clamp(uint8_t count) { return std::min<unsigned>(count, kLibraryBuffer); }

// The variadic call does not check types, so callers cast each argument to the type its conversion
// expects.
template <typename... Args>
std::string Format(const char* format, Args... args) {
    // Longer text would be cut to 63 characters; the longest line built here, "Transmission Type:
    // 255", has 22.
    char line[64];
    std::snprintf(line, sizeof line, format, args...);
    return line;
}

}  // namespace

void RefreshPdoList(DialogEnv& env) {
    IControls& ui = env.controls;
    MasterContext& c = env.context;
    ui.ComboClear(IDC_PDO_LIST);
    uint8_t count = 0;
    uint16_t cobIds[kLibraryBuffer] = {};
    const uint16_t status = c.listedPdoType != 0 ? env.library.GetTxPDOIDList(c.slot, c.nodeId, &count, cobIds, c.callFlag)
                                                 : env.library.GetRxPDOIDList(c.slot, c.nodeId, &count, cobIds, c.callFlag);
    c.lastStatus = status;
    // After a failure the list stays empty, so ShowPdoDetail clears the detail and returns before
    // its own read, and this status remains in lastStatus.
    if (status == 0) {
        for (unsigned i = 0; i < Clamp(count); ++i) ui.ComboAppend(IDC_PDO_LIST, Format("%X", unsigned{cobIds[i]}));
    }
    ui.ComboSelect(IDC_PDO_LIST, 0);
    ShowPdoDetail(env);
}

void ShowPdoDetail(DialogEnv& env) {
    IControls& ui = env.controls;
    MasterContext& c = env.context;
    ui.ListClear(IDC_PDO_INFO);
    // Cleared first, so that an empty list or a missing selection does not leave the commands
    // acting on the previous PDO.
    c.currentCobId = 0;
    if (ui.ComboCount(IDC_PDO_LIST) == 0) return;
    // Typing into the list's edit field can leave items with none selected: then there is no
    // PDO to show, as for an empty list.
    const int selected = ui.ComboSelected(IDC_PDO_LIST);
    if (selected < 0) return;
    // The item text is the COB-ID as RefreshPdoList wrote it, in hexadecimal: "181" gives 0x181,
    // which is 385.
    const uint32_t cobId = ConvertText(ui.ComboItemText(IDC_PDO_LIST, selected), 16);
    // Set before the read, so the commands can still address this PDO when its detail cannot be
    // read.
    c.currentCobId = static_cast<uint16_t>(cobId);

    uint8_t pdoType = 0;
    uint8_t nodeId = 0;
    uint8_t txType = 0;
    uint16_t eventTimer = 0;
    uint8_t count = 0;
    uint32_t mapping[kLibraryBuffer] = {};
    const uint16_t status =
        env.library.GetPDOInfo(c.slot, cobId, &pdoType, &nodeId, &txType, &eventTimer, &count, mapping, c.callFlag);
    c.lastStatus = status;
    if (status != 0) return;
    ui.ListAppend(IDC_PDO_INFO, Format("Transmission Type: %d", int{txType}));
    ui.ListAppend(IDC_PDO_INFO, Format("Event Timer: %u", unsigned{eventTimer}));
    ui.ListAppend(IDC_PDO_INFO, "Mapping Data:");
    for (unsigned i = 0; i < Clamp(count); ++i)
        ui.ListAppend(IDC_PDO_INFO, Format("Entry %d: %08lX", int(i + 1), static_cast<unsigned long>(mapping[i])));
}

void OnListTypeChanged(DialogEnv& env) {
    env.context.listedPdoType = static_cast<uint8_t>(env.controls.ComboSelected(IDC_LIST_TYPE));
    RefreshPdoList(env);
}

void OnPdoListChanged(DialogEnv& env) { ShowPdoDetail(env); }
