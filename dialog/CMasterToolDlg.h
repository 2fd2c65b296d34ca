// The main dialog's logic. Whoever renders the dialog implements IControls, hands every control
// event to one of the On... members, and asks PreTranslateChar about each typed character.
#pragma once

#include <cstdint>

#include "dialog/base/DialogEnv.h"

class CMasterToolDlg {
public:
    CMasterToolDlg(IControls& controls, IMasterLibrary& library, MasterContext& context);

    // Puts the controls in the Idle state; run once before the dialog is shown.
    void OnInitDialog();
    void OnClicked(int controlId);
    // Only the operator's selections arrive here; the program's own raise no event.
    void OnSelChange(int controlId);
    // The operator changed a combo box's edit text: the item it names, if any, becomes the selection.
    void OnEditChange(int controlId);
    // True when the character typed into `targetId` is eaten before it reaches the control.
    bool PreTranslateChar(int targetId, uint32_t character) const;
    // The dialog is closing, in whatever state: the master is shut down and nothing is shown.
    void OnDestroy();

private:
    DialogEnv env_;
};
