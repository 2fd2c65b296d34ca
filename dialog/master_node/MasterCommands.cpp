/*
 * Keeps the operator's slot, bit-rate and node choices in env.context and starts or stops the
 * master with them. The change handlers copy combo selections into the context, from which the two
 * commands take their arguments. A non-zero status is reported and ends the command before it
 * switches any control.
 */
#include "MasterCommands.h"

#include "dialog/base/ControlIds.h"
#include "dialog/base/DialogEnv.h"
#include "dialog/base/PdoControlGroup.h"
#include "dialog/base/ReportFailure.h"

void OnSlotChanged(DialogEnv& env) {
    env.context.slot = static_cast<uint8_t>(env.controls.ComboSelected(IDC_SLOT));
}

void OnBaudChanged(DialogEnv& env) {
    const int index = env.controls.ComboSelected(IDC_BAUD);
    env.context.baudCode = static_cast<uint8_t>(index);
    // The range check keeps a negative index, meaning no selection, away from kBitRates;
    // baudFactor then keeps its previous value.
    if (index >= 0 && static_cast<size_t>(index) < kBitRates.size())
        env.context.baudFactor = kBitRates[static_cast<size_t>(index)].baudFactor;
}

void OnNodeChanged(DialogEnv& env) {
    // Combo items count from 0 and node IDs from 1, so index 4 gives node 5.
    env.context.nodeId = static_cast<uint8_t>(env.controls.ComboSelected(IDC_NODE_ID) + 1);
}

void OnInitMaster(DialogEnv& env) {
    MasterContext& c = env.context;
    const uint16_t status = env.library.InitMaster(c.slot, 0, c.baudCode, c.callFlag);
    c.lastStatus = status;
    if (status != 0) {
        ReportFailure(env.controls, failure::kInitMaster, status);
        return;
    }
    IControls& ui = env.controls;
    // Locked while the master runs, because later calls take the slot and baudFactor from the
    // context.
    ui.Enable(IDC_SLOT, false);
    ui.Enable(IDC_BAUD, false);
    ui.Enable(IDC_NODE_ID, true);
    ui.Show(IDC_INIT_MASTER, false);
    ui.Enable(IDC_ADD_NODE, true);
    ui.Show(IDC_SHUTDOWN, true);
}

void OnShutdown(DialogEnv& env) {
    const uint16_t status = env.library.ShutdownMaster(env.context.slot);
    env.context.lastStatus = status;
    if (status != 0) {
        ReportFailure(env.controls, failure::kShutdown, status);
        return;
    }
    IControls& ui = env.controls;
    ui.Enable(IDC_SLOT, true);
    ui.Enable(IDC_BAUD, true);
    ui.Enable(IDC_NODE_ID, false);
    ui.Show(IDC_INIT_MASTER, true);
    ui.Show(IDC_SHUTDOWN, false);
    // Shutdown can come with a node still added, so its buttons are reset here too: Add Node is
    // shown again but stays disabled until the next OnInitMaster.
    ui.Enable(IDC_ADD_NODE, false);
    ui.Show(IDC_ADD_NODE, true);
    ui.Show(IDC_REMOVE_NODE, false);
    EnablePdoControls(ui, false);
}
