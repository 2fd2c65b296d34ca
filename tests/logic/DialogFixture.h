// The dialog logic on in-memory controls and a scripted library, with a context of its own.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dialog/CMasterToolDlg.h"
#include "dialog/base/ControlIds.h"
#include "dialog/base/MasterContext.h"
#include "doubles/FakeControls.h"
#include "doubles/ScriptedLibrary.h"

class DialogFixture : public ::testing::Test {
protected:
    DialogFixture() { dialog.OnInitDialog(); }

    // The operator picks item `index` of a combo box, which shows its text.
    void Pick(int id, int index) {
        controls[id].selected = index;
        controls[id].text = controls.ComboItemText(id, index);
        dialog.OnSelChange(id);
    }
    void Click(int id) { dialog.OnClicked(id); }
    void Type(int id, const std::string& text) { controls[id].text = text; }
    // The operator edits a combo box's text into `text`.
    void TypeInCombo(int id, const std::string& text) {
        controls[id].text = text;
        dialog.OnEditChange(id);
    }

    void ToMasterReady() { Click(IDC_INIT_MASTER); }
    void ToNodeAdded() {
        Click(IDC_INIT_MASTER);
        Click(IDC_ADD_NODE);
    }
    void ForgetCalls() {
        library.calls.clear();
        controls.log.clear();
    }
    std::vector<std::string> Items(int id) const { return controls[id].items; }

    FakeControls controls;
    ScriptedLibrary library;
    MasterContext context;
    CMasterToolDlg dialog{controls, library, context};
};

// "Idle", "MasterReady" or "NodeAdded" when the controls match that row of the state table
// exactly, otherwise a description of what they show.
std::string StateOf(const FakeControls& controls);
