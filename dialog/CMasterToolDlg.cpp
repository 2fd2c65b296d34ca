/*
 * Routes the control events of the dialog to the command handlers, all of which work on the one
 * DialogEnv held here. OnInitDialog sets the starting state, in which only the slot, the bit rate
 * and Init Master are offered. After that, clicks and selection changes are dispatched by control
 * ID, and typed combo text is first turned into a selection and then takes the same path as a
 * picked item. OnDestroy ends by shutting down the master on the slot in the context.
 */
#include "CMasterToolDlg.h"

#include "dialog/base/ComboItemMatch.h"
#include "dialog/base/ControlIds.h"
#include "dialog/base/PdoControlGroup.h"
#include "dialog/master_node/MasterCommands.h"
#include "dialog/master_node/NodeCommands.h"
#include "dialog/pdo/EntryFields.h"
#include "dialog/pdo/PdoCommands.h"
#include "dialog/pdo/PdoView.h"

// env_ keeps references, so the controls, the library and the context must outlive this object.
CMasterToolDlg::CMasterToolDlg(IControls& controls, IMasterLibrary& library, MasterContext& context)
    : env_{controls, library, context} {}

void CMasterToolDlg::OnInitDialog() {
    IControls& ui = env_.controls;
    ui.Enable(IDC_SLOT, true);
    ui.Enable(IDC_BAUD, true);
    ui.Enable(IDC_NODE_ID, false);
    ui.Enable(IDC_INIT_MASTER, true);
    ui.Enable(IDC_ADD_NODE, false);
    ui.Show(IDC_SHUTDOWN, false);
    ui.Show(IDC_REMOVE_NODE, false);
    // These selections raise no event, so no change handler runs; index 0 of the bit rates agrees
    // with the context's initial baudCode 0 and baudFactor 15.
    ui.ComboSelect(IDC_SLOT, 0);
    ui.ComboSelect(IDC_BAUD, 0);
    ui.ComboSelect(IDC_NODE_ID, 0);
    for (const EntryField& field : kEntryFields) ui.EditLimit(field.id, field.lengthLimit);
    EnablePdoControls(ui, false);
}

void CMasterToolDlg::OnClicked(int controlId) {
    switch (controlId) {
        case IDC_INIT_MASTER: OnInitMaster(env_); break;
        case IDC_SHUTDOWN: OnShutdown(env_); break;
        case IDC_ADD_NODE: OnAddNode(env_); break;
        case IDC_REMOVE_NODE: OnRemoveNode(env_); break;
        case IDC_INSTALL_PDO: OnInstallPdo(env_); break;
        case IDC_REMOVE_PDO: OnRemovePdo(env_); break;
        case IDC_DYNAMIC_PDO: OnDynamicPdo(env_); break;
        case IDC_CHANGE_PDO_ID: OnChangePdoId(env_); break;
        case IDC_SET_TX_TYPE: OnSetTxType(env_); break;
        case IDC_SET_ENTRY_NO: OnSetEntryNo(env_); break;
        case IDC_SET_EVENT_TIMER: OnSetEventTimer(env_); break;
        default: break;
    }
}

void CMasterToolDlg::OnSelChange(int controlId) {
    switch (controlId) {
        case IDC_SLOT: OnSlotChanged(env_); break;
        case IDC_BAUD: OnBaudChanged(env_); break;
        case IDC_NODE_ID: OnNodeChanged(env_); break;
        case IDC_LIST_TYPE: OnListTypeChanged(env_); break;
        case IDC_PDO_LIST: OnPdoListChanged(env_); break;
        default: break;  // IDC_PDO_TYPE is read when Install PDO runs
    }
}

void CMasterToolDlg::OnEditChange(int controlId) {
    // Only the combo boxes go on from here; a change in any other field returns without touching a
    // selection.
    switch (controlId) {
        case IDC_SLOT:
        case IDC_BAUD:
        case IDC_NODE_ID:
        case IDC_PDO_TYPE:
        case IDC_LIST_TYPE:
        case IDC_PDO_LIST: break;
        default: return;
    }
    // What the field shows is what the commands use; the operator's text is left as typed.
    env_.controls.ComboSelectTyped(controlId, MatchingComboItem(env_.controls, controlId));
    // Selecting through IControls raises no event, so the handler is called by hand. It also runs
    // when nothing matched and the selection is now -1.
    OnSelChange(controlId);
}

bool CMasterToolDlg::PreTranslateChar(int targetId, uint32_t character) const {
    return ConsumesCharacter(targetId, character);
}

// The slot comes from the context and the status is dropped, since no message may appear while
// closing.
void CMasterToolDlg::OnDestroy() { env_.library.ShutdownMaster(env_.context.slot); }
