/*
 * Runs the dialog modelessly under a message loop of its own and carries out the logic's requests
 * on its controls. DialogProcedure finds the object in the window's user data and passes messages
 * to OnMessage; commands go on to logic_, which works back through methods such as Enable and
 * ComboSelect. dialog_ is set at WM_INITDIALOG and null again after WM_NCDESTROY, and the control
 * methods do nothing without it.
 */
#include "Win32MasterToolDialog.h"

#include <windows.h>

#include "FocusSuccessor.h"
#include "TemplateItems.h"
#include "Utf16.h"
#include "dialog/base/ControlIds.h"

// IControls names a member MessageBox; windows.h made that a macro for its own function.
#undef MessageBox

struct DialogProcedure {
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            // Done here because CreateDialogParamW has not returned yet, while OnInitDialog
            // already needs dialog_.
            SetWindowLongPtrW(window, DWLP_USER, lParam);
            reinterpret_cast<Win32MasterToolDialog*>(lParam)->dialog_ = window;
        }
        // Still null for messages that come before WM_INITDIALOG, such as WM_SETFONT.
        auto* self = reinterpret_cast<Win32MasterToolDialog*>(GetWindowLongPtrW(window, DWLP_USER));
        return self != nullptr ? self->OnMessage(message, wParam, lParam) : FALSE;
    }
};

namespace {

HINSTANCE Module() { return GetModuleHandleW(nullptr); }

HICON LoadTemplateIcon(int systemWidth, int systemHeight) {
    return static_cast<HICON>(LoadImageW(Module(), MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                         GetSystemMetrics(systemWidth), GetSystemMetrics(systemHeight),
                                         LR_DEFAULTCOLOR));
}

}  // namespace

// logic_ gets the member library_, not the parameter, so its calls pass through the object that
// was given this dialog.
Win32MasterToolDialog::Win32MasterToolDialog(IMasterLibrary& library, MasterContext& context)
    : library_(library, *this),
      logic_(*this, library_, context),
      bigIcon_(LoadTemplateIcon(SM_CXICON, SM_CYICON)),
      smallIcon_(LoadTemplateIcon(SM_CXSMICON, SM_CYSMICON)) {}

// The window goes first: it still uses the icons, and its WM_DESTROY calls into logic_ and names_,
// which live until this body ends.
Win32MasterToolDialog::~Win32MasterToolDialog() {
    if (dialog_ != nullptr) DestroyWindow(dialog_);
    if (bigIcon_ != nullptr) DestroyIcon(bigIcon_);
    if (smallIcon_ != nullptr) DestroyIcon(smallIcon_);
}

int Win32MasterToolDialog::Run() {
    HWND dialog = CreateDialogParamW(Module(), MAKEINTRESOURCEW(IDD_MAIN), nullptr, DialogProcedure::Procedure,
                                     reinterpret_cast<LPARAM>(this));
    if (dialog == nullptr) return -1;
    MSG message;
    while (!ended_) {
        // GetMessageW has three results: -1 is an error and leaves message unusable, 0 is WM_QUIT.
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == -1) break;
        if (got == 0) {
            // Someone asked the thread to quit: close as the close box does, then pass the request on.
            End(IDCANCEL);
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        // PreTranslateMessage has to come first, since IsDialogMessageW dispatches what it handles
        // itself and the character would already be in the field. For the same reason a message it
        // took must not be dispatched again.
        if (PreTranslateMessage(message) || IsDialogMessageW(dialog, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return result_;
}

bool Win32MasterToolDialog::PreTranslateMessage(const MSG& message) const {
    if (message.message != WM_CHAR) return false;
    // Only the dialog's own controls: a combo box's field is the combo box's child and carries an
    // ID of its own that may equal another control's.
    if (GetParent(message.hwnd) != dialog_) return false;
    // True swallows the character: Run goes on without dispatching it.
    return logic_.PreTranslateChar(GetDlgCtrlID(message.hwnd), static_cast<uint32_t>(message.wParam));
}

intptr_t Win32MasterToolDialog::OnMessage(unsigned message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case WM_INITDIALOG:
            OnInitDialog();
            return TRUE;  // the dialog manager puts the focus on the first tab stop
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_PAINT:
            if (!IsIconic(dialog_)) return FALSE;
            OnPaintMinimised();
            return TRUE;
        case WM_QUERYDRAGICON:
            // One of the few messages whose answer a dialog procedure returns directly, not
            // through DWLP_MSGRESULT.
            return reinterpret_cast<intptr_t>(bigIcon_);
        case WM_DESTROY:
            // The child windows still exist during WM_DESTROY, so the names can be taken off and
            // the logic can still reach its controls.
            names_.Clear();
            if (!destroyed_) {
                destroyed_ = true;
                logic_.OnDestroy();
            }
            return FALSE;
        case WM_NCDESTROY:
            // The window's last message. Clearing the user data cuts the procedure off from this
            // object, and ended_ stops Run even when the window was not destroyed through End.
            SetWindowLongPtrW(dialog_, DWLP_USER, 0);
            dialog_ = nullptr;
            ended_ = true;
            return FALSE;
        default:
            (void)lParam;
            return FALSE;
    }
}

void Win32MasterToolDialog::OnInitDialog() {
    // The items come before the logic's own start, which may then select among them.
    AddTemplateItems(dialog_, Module(), IDD_MAIN);
    SendMessageW(dialog_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
    SendMessageW(dialog_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
    names_.Apply(dialog_, Module());
    logic_.OnInitDialog();
}

void Win32MasterToolDialog::OnCommand(int id, int code) {
    // There is no OK or Cancel button: these come from Enter outside a push button, Esc and the
    // close box.
    if (id == IDOK || id == IDCANCEL) {
        End(id);
        return;
    }
    HWND item = Item(id);
    wchar_t kind[16] = {};
    if (item == nullptr || GetClassNameW(item, kind, 16) == 0) return;
    if (lstrcmpiW(kind, L"ComboBox") != 0) {
        if (code == BN_CLICKED) Command(id);
        return;
    }
    // Set while the combo methods below make their changes, so that the logic does not take its
    // own change for the operator's.
    if (ownComboChange_) return;
    if (code == CBN_SELCHANGE) logic_.OnSelChange(id);
    if (code == CBN_EDITCHANGE) logic_.OnEditChange(id);
}

void Win32MasterToolDialog::Command(int id) {
    // Read before the click, because the command may hide or disable the very button that has the
    // focus.
    HWND focused = GetFocus();
    logic_.OnClicked(id);
    // The command may also have closed the dialog, hence the first test.
    if (dialog_ == nullptr || focused == nullptr || (IsWindowVisible(focused) && IsWindowEnabled(focused))) return;
    // WM_NEXTDLGCTL moves the default button's border along with the focus, which SetFocus would
    // not; TRUE says that wParam is a window handle.
    if (HWND next = FocusSuccessor(dialog_, focused))
        SendMessageW(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
}

// The first result stands, as later calls return at once. DestroyWindow already sets ended_ by way
// of WM_NCDESTROY; the last line covers the case of no window.
void Win32MasterToolDialog::End(int result) {
    if (ended_) return;
    result_ = result;
    if (dialog_ != nullptr) DestroyWindow(dialog_);
    ended_ = true;
}

void Win32MasterToolDialog::OnPaintMinimised() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(dialog_, &paint);
    SendMessageW(dialog_, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client;
    GetClientRect(dialog_, &client);
    // Centres the icon, rounding up: 36 pixels for a 32 pixel icon give 2, 37 give 3.
    const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc, x, y, bigIcon_);
    EndPaint(dialog_, &paint);
}

// Repaints what is already invalid at once, since nothing is painted while the call holds this
// thread. There is room for one saved cursor, so calls must not nest.
void Win32MasterToolDialog::CallBegins() {
    cursorBeforeCall_ = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    if (dialog_ != nullptr) RedrawWindow(dialog_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void Win32MasterToolDialog::CallEnds() {
    SetCursor(cursorBeforeCall_);
    MSG dropped;
    // Throws away clicks and keys queued during the call, which would otherwise act on the dialog
    // afterwards. A posted WM_SYSCOMMAND lies outside both ranges and stays.
    while (PeekMessageW(&dropped, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
    while (PeekMessageW(&dropped, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
}

HWND Win32MasterToolDialog::Item(int id) const { return dialog_ != nullptr ? GetDlgItem(dialog_, id) : nullptr; }

intptr_t Win32MasterToolDialog::Send(int id, unsigned message, uintptr_t wParam, intptr_t lParam) const {
    HWND item = Item(id);
    return item != nullptr ? SendMessageW(item, message, wParam, lParam) : 0;
}

void Win32MasterToolDialog::Enable(int id, bool enabled) {
    if (HWND item = Item(id)) EnableWindow(item, enabled);
}

void Win32MasterToolDialog::Show(int id, bool visible) {
    if (HWND item = Item(id)) ShowWindow(item, visible ? SW_SHOW : SW_HIDE);
}

void Win32MasterToolDialog::ComboSelect(int id, int index) {
    ownComboChange_ = true;
    // An index past the end becomes -1, which clears the selection: 3 in a list of three items,
    // for example.
    Send(id, CB_SETCURSEL, index < ComboCount(id) ? static_cast<WPARAM>(index) : static_cast<WPARAM>(-1));
    ownComboChange_ = false;
}

void Win32MasterToolDialog::ComboSelectTyped(int id, int index) {
    HWND item = Item(id);
    if (item == nullptr) return;
    // Selecting writes the item's text into the field, or clears it for none; put the typed text back.
    const std::string typed = EditText(id);
    // Start in the low word and end in the high one, the form CB_SETEDITSEL takes back: a caret
    // after three characters is 0x00030003.
    const auto selection = static_cast<LPARAM>(SendMessageW(item, CB_GETEDITSEL, 0, 0));
    ownComboChange_ = true;
    SendMessageW(item, CB_SETCURSEL, index < ComboCount(id) ? static_cast<WPARAM>(index) : static_cast<WPARAM>(-1), 0);
    if (EditText(id) != typed) {
        SetWindowTextW(item, Widen(typed).c_str());
        SendMessageW(item, CB_SETEDITSEL, 0, selection);
    }
    ownComboChange_ = false;
}

int Win32MasterToolDialog::ComboSelected(int id) const {
    // Without a control Send would give 0, which means the first item.
    return Item(id) != nullptr ? static_cast<int>(Send(id, CB_GETCURSEL)) : -1;
}

int Win32MasterToolDialog::ComboCount(int id) const {
    const auto count = static_cast<int>(Send(id, CB_GETCOUNT));
    return count > 0 ? count : 0;
}

std::string Win32MasterToolDialog::ComboItemText(int id, int index) const {
    const auto length = static_cast<int>(Send(id, CB_GETLBTEXTLEN, static_cast<WPARAM>(index)));
    // Covers both an empty item and CB_ERR for an index out of range.
    if (length <= 0) return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const auto copied =
        static_cast<int>(Send(id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data())));
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return Narrow(text);
}

void Win32MasterToolDialog::ComboAppend(int id, const std::string& text) {
    ownComboChange_ = true;
    const std::wstring wide = Widen(text);
    Send(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    ownComboChange_ = false;
}

void Win32MasterToolDialog::ComboClear(int id) {
    ownComboChange_ = true;
    Send(id, CB_RESETCONTENT);
    ownComboChange_ = false;
}

void Win32MasterToolDialog::ListAppend(int id, const std::string& line) {
    // No guard is needed here: a list box's notification codes differ from BN_CLICKED, so
    // OnCommand drops them.
    const std::wstring wide = Widen(line);
    Send(id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

void Win32MasterToolDialog::ListClear(int id) { Send(id, LB_RESETCONTENT); }

std::string Win32MasterToolDialog::EditText(int id) const {
    HWND item = Item(id);
    if (item == nullptr) return {};
    const int length = GetWindowTextLengthW(item);
    if (length <= 0) return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    // The size passed includes the NUL, which the resize then cuts off.
    const int copied = GetWindowTextW(item, text.data(), length + 1);
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return Narrow(text);
}

void Win32MasterToolDialog::EditLimit(int id, int characters) {
    Send(id, EM_LIMITTEXT, static_cast<WPARAM>(characters));
}

void Win32MasterToolDialog::MessageBox(const std::string& text, const std::string& caption) {
    // Runs a message loop of its own, so the dialog can receive messages before this returns.
    MessageBoxW(dialog_, Widen(text).c_str(), Widen(caption).c_str(), MB_OK);
}
