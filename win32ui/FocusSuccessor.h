// Where the focus goes when a command hides or disables the control that has it. Left alone, it
// would rest on the dialog itself, where Enter closes the dialog.
#pragma once

struct HWND__;

// The push button now shown in `lost`'s place, or else the next visible, enabled push button after
// it in tab order; null when there is none.
HWND__* FocusSuccessor(HWND__* dialog, HWND__* lost);
