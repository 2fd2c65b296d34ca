/*
 * Starts a program as a separate process, finds its visible dialog and works that dialog through
 * window messages. The constructor sets the process and dialog handles that the other methods use,
 * so the caller checks for a null window before going on. Sent messages return once the dialog has
 * handled them, and its state can be read at once; posted ones pass through the program's message
 * loop, so their effect has to be waited for.
 */
#include "RemoteDialog.h"

namespace {

struct Search {
    DWORD process;
    HWND except;
    HWND found;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<Search*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t kind[16] = {};
    GetClassNameW(window, kind, 16);
    // Class #32770 is the system's own for dialogs and message boxes. TRUE goes on to the next
    // window; FALSE ends the search at the first match.
    if (owner != search.process || window == search.except || lstrcmpW(kind, L"#32770") != 0 ||
        !IsWindowVisible(window))
        return TRUE;
    search.found = window;
    return FALSE;
}

HWND FindProcessDialog(DWORD process, HWND except) {
    Search search{process, except, nullptr};
    EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// A combo box's or a list box's strings, by its count, length and text messages; a string too
// long for the buffer ends the reading.
std::vector<std::string> Strings(HWND control, UINT getCount, UINT getLength, UINT getText) {
    std::vector<std::string> strings;
    const auto count = SendMessageW(control, getCount, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        // 255 characters would fill the buffer with their terminator, so 254 is the longest text
        // read.
        if (SendMessageW(control, getLength, static_cast<WPARAM>(i), 0) >= 255) break;
        SendMessageW(control, getText, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        strings.push_back(Narrow(text));
    }
    return strings;
}

}  // namespace

RemoteDialog::RemoteDialog(const std::wstring& program) {
    const std::wstring folder = program.substr(0, program.find_last_of(L"\\/"));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // The quotes keep a path with spaces as one argument. CreateProcessW may write to the command
    // line, so it gets a modifiable buffer.
    std::wstring command = L"\"" + program + L"\"";
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &process_))
        return;
    WaitForInputIdle(process_.hProcess, 10000);
    WaitFor([this] { return (dialog_ = FindProcessDialog(process_.dwProcessId, nullptr)) != nullptr; });
}

RemoteDialog::~RemoteDialog() {
    if (process_.hProcess == nullptr) return;
    // A zero timeout only asks whether the process still runs; if so, it is ended here and does
    // not outlive this object.
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 3);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

std::string RemoteDialog::Text(HWND window) const {
    // WM_GETTEXT itself: GetWindowText reads only the title another process's window was made with.
    wchar_t text[512] = {};
    SendMessageW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
    return Narrow(text);
}

std::vector<std::string> RemoteDialog::ComboItems(int id) const {
    return Strings(Item(id), CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT);
}

int RemoteDialog::ComboSelected(int id) const { return static_cast<int>(SendMessageW(Item(id), CB_GETCURSEL, 0, 0)); }

std::vector<std::string> RemoteDialog::ListLines(int id) const {
    return Strings(Item(id), LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT);
}

HWND RemoteDialog::Focus() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // GetFocus answers only for the calling thread, so the program's first thread is asked by its
    // ID.
    return GetGUIThreadInfo(process_.dwThreadId, &info) ? info.hwndFocus : nullptr;
}

HWND RemoteDialog::ComboField(int id) const { return FindWindowExW(Item(id), nullptr, L"Edit", nullptr); }

RECT RemoteDialog::Place(HWND control) const {
    RECT r{};
    GetWindowRect(control, &r);
    // Two points convert both corners of the rectangle from screen to dialog coordinates.
    MapWindowPoints(HWND_DESKTOP, dialog_, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Returns only after the command has run, so a command that opens a modal box would block here
// until the box closes.
void RemoteDialog::Click(int id) const { SendMessageW(Item(id), BM_CLICK, 0, 0); }

void RemoteDialog::Pick(int id, int index) const {
    SendMessageW(Item(id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // CB_SETCURSEL sends no notification, so the dialog is told of the change as after a user's
    // choice.
    SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(id)));
}

void RemoteDialog::SetFocusTo(HWND control) const {
    SendMessageW(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

void RemoteDialog::Type(HWND target, const std::string& characters) const {
    // The unsigned cast keeps characters above 0x7F from being sign-extended.
    for (char c : characters) PostMessageW(target, WM_CHAR, static_cast<unsigned char>(c), 1);
}

void RemoteDialog::PostKey(HWND target, UINT key) const {
    PostMessageW(target, WM_KEYDOWN, key, 1);
    PostMessageW(target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}

HWND RemoteDialog::OtherWindow() const { return FindProcessDialog(process_.dwProcessId, dialog_); }

long RemoteDialog::WaitForExit() const {
    const DWORD waited = WaitForSingleObject(process_.hProcess, static_cast<DWORD>(kPatience / std::chrono::milliseconds(1)));
    DWORD code = 0;
    // -1 also covers a program still running when kPatience is over.
    if (waited != WAIT_OBJECT_0 || !GetExitCodeProcess(process_.hProcess, &code)) return -1;
    return static_cast<long>(code);
}
