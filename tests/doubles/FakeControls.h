// In-memory controls for the dialog logic: each control's state, plus a log of every operation.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "dialog/base/IControls.h"

struct FakeControl {
    bool enabled = true;
    bool visible = true;
    std::vector<std::string> items;  // combo items or list lines
    int selected = -1;
    std::string text;  // an edit field's text, or a combo box's edit text
    int limit = -1;
};

class FakeControls : public IControls {
public:
    // Every control of the dialog, enabled and visible, with the template's combo items.
    FakeControls();

    void Enable(int id, bool enabled) override;
    void Show(int id, bool visible) override;
    // As a rendered combo box does, selecting writes the item's text (none: "") into the field.
    void ComboSelect(int id, int index) override;
    void ComboSelectTyped(int id, int index) override;
    int ComboSelected(int id) const override;
    int ComboCount(int id) const override;
    std::string ComboItemText(int id, int index) const override;
    void ComboAppend(int id, const std::string& text) override;
    void ComboClear(int id) override;
    void ListAppend(int id, const std::string& line) override;
    void ListClear(int id) override;
    std::string EditText(int id) const override;
    void EditLimit(int id, int characters) override;
    void MessageBox(const std::string& text, const std::string& caption) override;

    FakeControl& operator[](int id) { return controls_.at(id); }
    const FakeControl& operator[](int id) const { return controls_.at(id); }

    struct Box {
        std::string text;
        std::string caption;
    };
    std::vector<Box> boxes;
    std::vector<std::string> log;  // "Enable IDC_SLOT 0", "ComboSelect IDC_PDO_TYPE 0", ...

private:
    void Log(const std::string& operation, int id, const std::string& argument);
    std::map<int, FakeControl> controls_;
};

// "IDC_SLOT" for 1000, and so on.
std::string ControlName(int id);
