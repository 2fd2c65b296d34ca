// The operations the dialog logic performs on its controls, each addressed by control ID. A
// selection made through this interface raises no selection-change event.
#pragma once

#include <string>

class IControls {
public:
    virtual ~IControls() = default;

    virtual void Enable(int id, bool enabled) = 0;
    virtual void Show(int id, bool visible) = 0;

    virtual void ComboSelect(int id, int index) = 0;
    // Selects item `index`, or none for -1, and leaves the edit field's text as the operator typed it.
    virtual void ComboSelectTyped(int id, int index) = 0;
    virtual int ComboSelected(int id) const = 0;  // -1 when nothing is selected
    virtual int ComboCount(int id) const = 0;
    virtual std::string ComboItemText(int id, int index) const = 0;
    virtual void ComboAppend(int id, const std::string& text) = 0;
    virtual void ComboClear(int id) = 0;

    virtual void ListAppend(int id, const std::string& line) = 0;
    virtual void ListClear(int id) = 0;

    // The text of an edit field, or of a combo box's edit field.
    virtual std::string EditText(int id) const = 0;
    virtual void EditLimit(int id, int characters) = 0;

    // A modal box owned by the dialog with an OK button only; returns when it is closed.
    virtual void MessageBox(const std::string& text, const std::string& caption) = 0;
};
