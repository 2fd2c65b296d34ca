/*
 * Adds the chosen node to the master or removes it, then switches the controls to match. The
 * dialog works on one node at a time: a successful add locks the node choice until the node is
 * removed. A non-zero status is reported and leaves the controls as they were.
 */
#include "NodeCommands.h"

#include "dialog/base/ControlIds.h"
#include "dialog/base/DialogEnv.h"
#include "dialog/base/PdoControlGroup.h"
#include "dialog/base/ReportFailure.h"
#include "dialog/pdo/PdoView.h"

void OnAddNode(DialogEnv& env) {
    MasterContext& c = env.context;
    const uint16_t status = env.library.AddNode(c.slot, c.nodeId, 1, c.baudFactor, 200, c.callFlag);
    c.lastStatus = status;
    if (status != 0) {
        ReportFailure(env.controls, failure::kAddNode, status);
        return;
    }
    IControls& ui = env.controls;
    // A new node's views always open on its RxPDOs.
    ui.ComboSelect(IDC_PDO_TYPE, 0);
    ui.ComboSelect(IDC_LIST_TYPE, 0);
    // Set before RefreshPdoList, which reads this field and not the combo to choose between the Rx
    // and Tx lists.
    c.listedPdoType = 0;
    // The refresh makes its own library calls, so lastStatus no longer holds the status of the add
    // afterwards.
    RefreshPdoList(env);
    ui.Enable(IDC_ADD_NODE, false);
    ui.Show(IDC_ADD_NODE, false);
    ui.Show(IDC_REMOVE_NODE, true);
    ui.Enable(IDC_NODE_ID, false);
    EnablePdoControls(ui, true);
}

void OnRemoveNode(DialogEnv& env) {
    MasterContext& c = env.context;
    const uint16_t status = env.library.RemoveNode(c.slot, c.nodeId, c.callFlag);
    c.lastStatus = status;
    if (status != 0) {
        ReportFailure(env.controls, failure::kRemoveNode, status);
        return;
    }
    IControls& ui = env.controls;
    // The views keep the removed node's contents, disabled, until the next Add Node.
    ui.Enable(IDC_ADD_NODE, true);
    ui.Show(IDC_ADD_NODE, true);
    ui.Show(IDC_REMOVE_NODE, false);
    ui.Enable(IDC_NODE_ID, true);
    EnablePdoControls(ui, false);
}
