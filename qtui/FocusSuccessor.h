// Where the focus goes when a command hides or disables the control that has it. Qt would move it
// on to the next control that takes focus, often a field, where a second Enter closes the dialog.
#pragma once

class QWidget;

// The push button now shown in `lost`'s place, or else the next enabled push button after it in
// tab order; null when there is none.
QWidget* FocusSuccessor(const QWidget* lost);
