// The main dialog rendered with USER32 from the template resource: carries out the logic's control
// operations, turns the operator's actions into the logic's events, and runs the dialog's message
// loop, where the key filter sees each character before the field it is typed into.
// windows.h stays out of this header: its MessageBox macro would rename IControls' member.
#pragma once

#include <cstdint>

#include "AccessibleNames.h"
#include "dialog/CMasterToolDlg.h"
#include "dialog/base/ICallSignal.h"
#include "dialog/base/IControls.h"
#include "dialog/base/SignallingLibrary.h"

struct HWND__;
struct HICON__;  // also what HCURSOR is
struct tagMSG;

class Win32MasterToolDialog final : public IControls, public ICallSignal {
public:
    Win32MasterToolDialog(IMasterLibrary& library, MasterContext& context);
    Win32MasterToolDialog(const Win32MasterToolDialog&) = delete;
    Win32MasterToolDialog& operator=(const Win32MasterToolDialog&) = delete;
    ~Win32MasterToolDialog() override;

    // Creates the dialog from template IDD_MAIN and serves it until it closes: IDOK for Enter,
    // IDCANCEL for Esc or the close box, -1 when the template cannot be made into a window.
    int Run();

    void Enable(int id, bool enabled) override;
    void Show(int id, bool visible) override;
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

    // Around every library call: the wait cursor and the controls drawn as they stand while the
    // call blocks; afterwards the input made meanwhile is dropped, as it was meant for a dialog
    // that was not listening.
    void CallBegins() override;
    void CallEnds() override;

private:
    friend struct DialogProcedure;

    intptr_t OnMessage(unsigned message, uintptr_t wParam, intptr_t lParam);
    void OnInitDialog();
    void OnCommand(int id, int code);
    void OnPaintMinimised();
    // True when the message is eaten before it reaches its window.
    bool PreTranslateMessage(const tagMSG& message) const;
    // Runs a push button's command; if it hid or disabled the focused control, moves the focus on.
    void Command(int id);
    void End(int result);
    HWND__* Item(int id) const;
    intptr_t Send(int id, unsigned message, uintptr_t wParam = 0, intptr_t lParam = 0) const;

    SignallingLibrary library_;  // the logic's every call passes CallBegins and CallEnds
    CMasterToolDlg logic_;
    AccessibleNames names_;
    HWND__* dialog_ = nullptr;
    HICON__* bigIcon_ = nullptr;
    HICON__* smallIcon_ = nullptr;
    HICON__* cursorBeforeCall_ = nullptr;
    int result_ = -1;
    bool ended_ = false;
    bool destroyed_ = false;
    bool ownComboChange_ = false;  // the program is changing a combo box: its notifications are not the operator's
};
