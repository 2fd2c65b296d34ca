// Walks the Windows program's dialog the operator's road, by messages from another process, with
// the scripted Halbrik.dll beside a copy of the program: the controls' places against the template,
// the start state, Initial Master, Add Node, the list and detail, typed combo text, the key filter,
// each PDO command, a failure box, and every way of closing, each shutting the master down.
// Usage: orvandel_gui_road <IDD_MAIN.tsv>; the program and the DLL are in gui\ beside the driver.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "RemoteDialog.h"
#include "TemplateRows.h"
#include "dialog/base/ControlIds.h"

namespace {

int failures = 0;

void Expect(bool ok, const std::string& what) {
    if (ok) return;
    ++failures;
    std::printf("FAIL: %s\n", what.c_str());
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n    " + line;
    return text.empty() ? " (none)" : text;
}

void ExpectLines(const std::vector<std::string>& got, const std::vector<std::string>& want, const std::string& what) {
    Expect(got == want, what + ": got" + Joined(got) + "\n  want" + Joined(want));
}

void ExpectText(const std::string& got, const std::string& want, const std::string& what) {
    Expect(got == want, what + ": got \"" + got + "\", want \"" + want + "\"");
}

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// The scripted library's files beside the program copy.
class Script {
public:
    explicit Script(std::string folder) : folder_(std::move(folder)) {}
    void Reset() {
        DeleteFileA((folder_ + "\\calls.txt").c_str());
        DeleteFileA((folder_ + "\\window.txt").c_str());
        Statuses("");
        taken_ = 0;
    }
    std::string Window() const {
        std::string line;
        std::getline(std::ifstream(folder_ + "\\window.txt"), line);
        return line;
    }
    void Statuses(const std::string& lines) { std::ofstream(folder_ + "\\statuses.txt") << lines; }
    // The calls made since the last time.
    std::vector<std::string> NewCalls() {
        std::vector<std::string> all;
        std::ifstream in(folder_ + "\\calls.txt");
        for (std::string line; std::getline(in, line);) all.push_back(line);
        std::vector<std::string> fresh(all.begin() + static_cast<long>(std::min(taken_, all.size())), all.end());
        taken_ = all.size();
        return fresh;
    }

private:
    std::string folder_;
    size_t taken_ = 0;
};

std::string FolderOfThisProgram() {
    char path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string full(path, n);
    return full.substr(0, full.find_last_of("\\/"));
}

// Dialog units to pixels in the template's font, on a hidden copy of the template made in this
// process: MapDialogRect answers only for a dialog of its own process.
class TemplateUnits {
public:
    explicit TemplateUnits(const std::wstring& program) {
        module_ = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        if (module_ != nullptr) probe_ = CreateDialogParamW(module_, MAKEINTRESOURCEW(IDD_MAIN), nullptr, Ignore, 0);
        if (probe_ != nullptr) ShowWindow(probe_, SW_HIDE);
    }
    ~TemplateUnits() {
        if (probe_ != nullptr) DestroyWindow(probe_);
        if (module_ != nullptr) FreeLibrary(module_);
    }
    bool Ready() const { return probe_ != nullptr; }
    // As the dialog manager places a control: its corner and its size converted each on its own.
    RECT Pixels(int x, int y, int w, int h) const {
        RECT corner{x, y, w, h};
        MapDialogRect(probe_, &corner);
        return RECT{corner.left, corner.top, corner.left + corner.right, corner.top + corner.bottom};
    }
    std::string Name(int id) const {
        char text[64] = {};
        return LoadStringA(module_, static_cast<UINT>(id), text, 64) > 0 ? text : "";
    }

private:
    static INT_PTR CALLBACK Ignore(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
    HMODULE module_ = nullptr;
    HWND probe_ = nullptr;
};

std::string Describe(const RECT& r) {
    char text[64];
    std::snprintf(text, sizeof text, "(%ld,%ld)-(%ld,%ld)", r.left, r.top, r.right, r.bottom);
    return text;
}

const int kPdoGroup[] = {IDC_INSTALL_PDO, IDC_DYNAMIC_PDO, IDC_REMOVE_PDO, IDC_CHANGE_PDO_ID, IDC_SET_EVENT_TIMER,
                         IDC_SET_TX_TYPE, IDC_SET_ENTRY_NO, IDC_LIST_TYPE,   IDC_PDO_LIST,      IDC_PDO_TYPE,
                         IDC_PDO_ID,      IDC_PDO_NO,       IDC_ENTRY,       IDC_ENTRY_DATA,    IDC_NEW_ID,
                         IDC_USE_ENTRY,   IDC_TX_TYPE,      IDC_EVENT_TIMER, IDC_PDO_INFO};

void ExpectPdoGroup(const RemoteDialog& d, bool enabled, const std::string& when) {
    for (int id : kPdoGroup)
        Expect(d.Enabled(id) == enabled, "control " + std::to_string(id) + (enabled ? " disabled " : " enabled ") + when);
}

// Every label and control where the template puts it, in the template's order, which is the tab
// order; a combo box's height is its drop-down's, so only its top, left and width are compared.
void CheckLayout(const RemoteDialog& d, const TemplateUnits& units, const std::vector<TemplateRow>& rows) {
    Expect(units.Ready(), "the template could not be made into a dialog in the driver");
    Expect(rows.size() == 40, "the template table has " + std::to_string(rows.size()) + " rows");
    HWND child = GetWindow(d.Window(), GW_CHILD);
    for (const TemplateRow& row : rows) {
        const std::string what = row.kind + " " + std::to_string(row.id) + " at " + std::to_string(row.x) + "," +
                                 std::to_string(row.y);
        if (child == nullptr) {
            Expect(false, what + " is missing");
            return;
        }
        const int id = GetDlgCtrlID(child);
        Expect(row.id == -1 ? (id == -1 || id == 0xFFFF) : id == row.id, what + ": the child in its place has ID " + std::to_string(id));
        RECT want = units.Pixels(row.x, row.y, row.w, row.h);
        RECT got = d.Place(child);
        if (row.kind == "combo") got.bottom = want.bottom;
        Expect(EqualRect(&got, &want) != FALSE, what + ": at " + Describe(got) + ", template says " + Describe(want));
        // Scroll bars come and go with the content, and the edit and list controls trade a border
        // for a sunken edge, so those bits are not compared.
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        const bool framed = (style & WS_BORDER) != 0 || (GetWindowLongW(child, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
        if (row.kind != "label") Expect((style & WS_TABSTOP) != 0, what + " is no tab stop");
        if (row.kind == "combo")
            Expect((style & 3) == CBS_DROPDOWN && (style & CBS_SORT) == 0, what + ": combo style");
        if (row.kind == "edit")
            Expect(framed && (style & (ES_CENTER | ES_AUTOHSCROLL)) == (ES_CENTER | ES_AUTOHSCROLL), what + ": edit style");
        if (row.kind == "button" || row.kind == "multilinebutton")
            Expect((style & BS_TYPEMASK) == BS_PUSHBUTTON && ((style & BS_MULTILINE) != 0) == (row.kind != "button"),
                   what + ": button style");
        if (row.kind == "listbox")
            Expect(framed && (style & (LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_SORT)) == (LBS_NOTIFY | LBS_NOINTEGRALHEIGHT),
                   what + ": list box style");
        child = GetWindow(child, GW_HWNDNEXT);
    }
    Expect(child == nullptr, "the dialog has children the template does not");

    RECT client{};
    GetClientRect(d.Window(), &client);
    const RECT size = units.Pixels(0, 0, 285, 145);
    Expect(EqualRect(&client, &size) != FALSE, "client area " + Describe(client) + ", template " + Describe(size));
    const LONG style = GetWindowLongW(d.Window(), GWL_STYLE);
    const LONG wanted = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    Expect((style & wanted) == wanted, "dialog style");
    Expect((GetWindowLongW(d.Window(), GWL_EXSTYLE) & WS_EX_APPWINDOW) != 0, "dialog is no application window");
}

void CheckNames(const TemplateUnits& units) {
    const struct {
        int id;
        const char* name;
    } names[] = {{IDC_SLOT, "Slot No."},         {IDC_BAUD, "Baud Rate"},        {IDC_NODE_ID, "Node ID"},
                 {IDC_PDO_ID, "PDO ID(h)"},       {IDC_PDO_NO, "PDO No."},        {IDC_PDO_TYPE, "PDO Type"},
                 {IDC_LIST_TYPE, "PDO type listed"}, {IDC_PDO_LIST, "PDO COB-ID"}, {IDC_PDO_INFO, "PDO detail"},
                 {IDC_ENTRY, "Entry"},            {IDC_ENTRY_DATA, "Entry Data (h)"}, {IDC_NEW_ID, "New ID (h)"},
                 {IDC_TX_TYPE, "Transmit Type"},  {IDC_USE_ENTRY, "PDO Entry"},   {IDC_EVENT_TIMER, "Event  Timer"}};
    for (const auto& n : names) ExpectText(units.Name(n.id), n.name, "screen reader name of " + std::to_string(n.id));
}

void CheckVersion(const std::wstring& program) {
    DWORD ignored = 0;
    std::vector<char> data(GetFileVersionInfoSizeW(program.c_str(), &ignored));
    VS_FIXEDFILEINFO* info = nullptr;
    UINT size = 0;
    const bool read = !data.empty() && GetFileVersionInfoW(program.c_str(), 0, static_cast<DWORD>(data.size()), data.data()) &&
                      VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &size) && size >= sizeof *info;
    Expect(read && info->dwFileVersionMS == 0x00010000 && info->dwFileVersionLS == 0x00000001 &&
               info->dwProductVersionMS == 0x00010000 && info->dwProductVersionLS == 0x00000001,
           "the program's version resource does not give 1.0.0.1");
}

void CheckStart(const RemoteDialog& d) {
    ExpectText(d.Text(d.Window()), "Orvandel", "caption");
    ExpectText(d.Text(IDC_SLOT), "0", "slot at start");
    ExpectText(d.Text(IDC_BAUD), "    10 kbps", "bit rate at start");
    ExpectText(d.Text(IDC_NODE_ID), "    1", "node at start");
    Expect(d.ComboItems(IDC_SLOT).size() == 8 && d.ComboItems(IDC_BAUD).size() == 8 &&
               d.ComboItems(IDC_NODE_ID).size() == 127 && d.ComboItems(IDC_NODE_ID)[126] == "127",
           "the template's items");
    Expect(!d.Visible(IDC_SHUTDOWN) && !d.Visible(IDC_REMOVE_NODE), "Shutdown or Remove Node shown at start");
    Expect(d.Enabled(IDC_SLOT) && d.Enabled(IDC_BAUD) && !d.Enabled(IDC_NODE_ID) && !d.Enabled(IDC_ADD_NODE),
           "selections at start");
    ExpectPdoGroup(d, false, "at start");
    Expect(d.Focus() == d.ComboField(IDC_SLOT), "the focus is not in Slot No. at start");
    // The dialog's navigation still runs in the program's loop: Tab moves on to Baud Rate.
    d.PostKey(d.Focus(), VK_TAB);
    Expect(RemoteDialog::WaitFor([&] { return d.Focus() == d.ComboField(IDC_BAUD); }), "Tab did not move to Baud Rate");
}

// Types into a field through the program's message loop and waits for `shown` to appear.
void TypeInto(const RemoteDialog& d, int id, const std::string& keys, const std::string& shown) {
    d.SetFocusTo(d.Item(id));
    d.Type(d.Item(id), keys);
    Expect(RemoteDialog::WaitFor([&] { return d.Text(id) == shown; }),
           "typing \"" + keys + "\" into " + std::to_string(id) + " shows \"" + d.Text(id) + "\", want \"" + shown + "\"");
}

// Presses a button whose command shows a box; returns the box's text after pressing its only button.
std::string PressExpectingBox(const RemoteDialog& d, int id) {
    PostMessageW(d.Item(id), BM_CLICK, 0, 0);
    HWND box = nullptr;
    if (!RemoteDialog::WaitFor([&] { return (box = d.OtherWindow()) != nullptr; })) return "(no box)";
    ExpectText(d.Text(box), "Error", "box caption");
    std::string text;
    std::vector<HWND> buttons;
    for (HWND c = GetWindow(box, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        wchar_t kind[16] = {};
        GetClassNameW(c, kind, 16);
        if (lstrcmpiW(kind, L"Button") == 0 && IsWindowVisible(c)) buttons.push_back(c);
        if (lstrcmpiW(kind, L"Static") == 0 && !d.Text(c).empty()) text = d.Text(c);
    }
    Expect(buttons.size() == 1 && d.Text(buttons[0]) == "OK", "the box has buttons other than OK alone");
    if (!buttons.empty()) PostMessageW(buttons[0], BM_CLICK, 0, 0);
    Expect(RemoteDialog::WaitFor([&] { return !IsWindow(box); }), "the box stays open");
    return text;
}

void WalkTheRoad(const std::wstring& program, Script& script, const std::vector<TemplateRow>& rows) {
    script.Reset();
    RemoteDialog d(program);
    Expect(d.Window() != nullptr, "no dialog appeared");
    if (d.Window() == nullptr) return;
    {
        const TemplateUnits units(program);
        CheckLayout(d, units, rows);
        CheckNames(units);
    }
    CheckVersion(program);
    CheckStart(d);

    d.Pick(IDC_SLOT, 2);
    d.Pick(IDC_BAUD, 3);
    d.SetFocusTo(d.Item(IDC_INIT_MASTER));
    d.Click(IDC_INIT_MASTER);
    ExpectLines(script.NewCalls(), {"InitMaster(2,0,3,1)"}, "Initial Master");
    // Seen from inside the program during the call: the big, small and drag icons, the wait cursor.
    ExpectText(script.Window(), "icons 1 1 1 wait 1", "the dialog during a call");
    Expect(d.Visible(IDC_SHUTDOWN) && !d.Visible(IDC_INIT_MASTER), "Shutdown not in Initial Master's place");
    Expect(d.Focus() == d.Item(IDC_SHUTDOWN), "the focus did not move to Shutdown");
    Expect(!d.Enabled(IDC_SLOT) && !d.Enabled(IDC_BAUD) && d.Enabled(IDC_NODE_ID) && d.Enabled(IDC_ADD_NODE),
           "selections after Initial Master");

    d.Pick(IDC_NODE_ID, 4);
    d.Click(IDC_ADD_NODE);
    ExpectLines(script.NewCalls(), {"AddNode(2,5,1,1,200,1)", "GetRxPDOIDList(2,5,1)", "GetPDOInfo(2,201,1)"},
                "Add Node");
    Expect(d.Visible(IDC_REMOVE_NODE) && !d.Visible(IDC_ADD_NODE), "Remove Node not in Add Node's place");
    ExpectPdoGroup(d, true, "after Add Node");
    ExpectText(d.Text(IDC_LIST_TYPE), "RxPDO", "listed type after Add Node");
    ExpectLines(d.ComboItems(IDC_PDO_LIST), {"201", "301"}, "RxPDO list");
    ExpectLines(d.ListLines(IDC_PDO_INFO),
                {"Transmission Type: 1", "Event Timer: 513", "Mapping Data:", "Entry 1: 02010108", "Entry 2: 02010208"},
                "detail of 0x201");

    d.Pick(IDC_PDO_LIST, 1);
    ExpectLines(script.NewCalls(), {"GetPDOInfo(2,301,1)"}, "picking 0x301");
    d.Pick(IDC_LIST_TYPE, 1);
    ExpectLines(script.NewCalls(), {"GetTxPDOIDList(2,5,1)", "GetPDOInfo(2,181,1)"}, "listing the TxPDOs");
    ExpectLines(d.ComboItems(IDC_PDO_LIST), {"181", "281", "381"}, "TxPDO list");

    // Typed text that names an item selects it; the text stays as typed.
    SendMessageW(d.ComboField(IDC_PDO_LIST), EM_SETSEL, 0, -1);
    d.Type(d.ComboField(IDC_PDO_LIST), "28");
    d.Type(d.ComboField(IDC_PDO_LIST), "1");
    Expect(RemoteDialog::WaitFor([&] { return d.ListLines(IDC_PDO_INFO).size() == 5; }), "typed COB-ID shows no detail");
    ExpectText(d.Text(IDC_PDO_LIST), "281", "typed COB-ID");
    Expect(d.ComboSelected(IDC_PDO_LIST) == 1, "typed COB-ID selects item " + std::to_string(d.ComboSelected(IDC_PDO_LIST)));
    const std::vector<std::string> typed = script.NewCalls();
    Expect(!typed.empty() && typed.back() == "GetPDOInfo(2,281,1)", "typing 281 asked" + Joined(typed));

    // The key filter: digits only in decimal fields, hexadecimal digits in the others.
    TypeInto(d, IDC_TX_TYPE, "3g- \x01" "00", "300");
    TypeInto(d, IDC_NEW_ID, "1xaG F", "1aF");
    TypeInto(d, IDC_ENTRY_DATA, "641z10108", "64110108");
    // Alt with a key is a menu key: it types nothing.
    d.SetFocusTo(d.Item(IDC_ENTRY));
    PostMessageW(d.Item(IDC_ENTRY), WM_SYSCHAR, '7', static_cast<LPARAM>(0x20000001));
    TypeInto(d, IDC_ENTRY, "1", "1");
    TypeInto(d, IDC_USE_ENTRY, "2", "2");
    TypeInto(d, IDC_EVENT_TIMER, "99999", "99999");
    TypeInto(d, IDC_PDO_ID, "18a", "18a");
    TypeInto(d, IDC_PDO_NO, "3", "3");
    TypeInto(d, IDC_EVENT_TIMER, "\b\b\b\b\b" "100", "100");

    ExpectText(PressExpectingBox(d, IDC_SET_TX_TYPE), "Transmit Type must be 0 to 255", "8-bit refusal");
    ExpectLines(script.NewCalls(), {}, "a refused Transmit Type");
    SendMessageW(d.Item(IDC_TX_TYPE), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"254"));

    const struct {
        int button;
        std::vector<std::string> calls;
    } commands[] = {
        {IDC_SET_TX_TYPE, {"SetPDOTxType(2,281,254,1)", "GetPDOInfo(2,281,1)"}},
        {IDC_SET_EVENT_TIMER, {"SetPDOEventTimer(2,281,100,1)", "GetPDOInfo(2,281,1)"}},
        {IDC_SET_ENTRY_NO, {"SetPDOUseEntry(2,281,2,1)", "GetPDOInfo(2,281,1)"}},
        {IDC_DYNAMIC_PDO, {"DynamicPDO(2,5,281,1,1,64110108,1)", "GetPDOInfo(2,281,1)"}},
        {IDC_REMOVE_PDO, {"RemovePDO(2,5,281,1,1)", "GetPDOInfo(2,281,1)"}},
        {IDC_CHANGE_PDO_ID, {"ChangePDOID(2,281,1AF,1)", "GetTxPDOIDList(2,5,1)", "GetPDOInfo(2,181,1)"}},
    };
    for (const auto& command : commands) {
        d.Click(command.button);
        ExpectLines(script.NewCalls(), command.calls, "button " + std::to_string(command.button));
    }
    d.Pick(IDC_PDO_TYPE, 1);
    script.NewCalls();
    d.Click(IDC_INSTALL_PDO);
    ExpectLines(script.NewCalls(), {"InstallPDO(2,5,18A,1,3,1)", "GetTxPDOIDList(2,5,1)", "GetPDOInfo(2,181,1)"},
                "Install PDO");

    // A click and a key made while a call blocks are dropped, not acted on once it returns. The
    // "1" typed afterwards marks when they would have landed: kept, they would put the caret at
    // the start and a 7 there, and the field's 3 characters would be full.
    SendMessageW(d.Item(IDC_TX_TYPE), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"25"));
    SendMessageW(d.Item(IDC_TX_TYPE), EM_SETSEL, 2, 2);
    script.Statuses("TypeDuring SetPDOEventTimer\n");
    d.Click(IDC_SET_EVENT_TIMER);
    d.Type(d.Item(IDC_TX_TYPE), "1");
    Expect(RemoteDialog::WaitFor([&] { return d.Text(IDC_TX_TYPE) != "25"; }), "a key typed after a call did not arrive");
    ExpectText(d.Text(IDC_TX_TYPE), "251", "Transmit Type after a click and a key made during a call");
    ExpectLines(script.NewCalls(), {"SetPDOEventTimer(2,181,100,1)", "GetPDOInfo(2,181,1)"}, "input during a call");
    script.Statuses("");
    SendMessageW(d.Item(IDC_TX_TYPE), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"254"));

    // A refusal shows its status, and nothing else is asked.
    script.Statuses("SetPDOTxType 21\n");
    ExpectText(PressExpectingBox(d, IDC_SET_TX_TYPE), "PDOTxType Error, = 21", "failure box");
    ExpectLines(script.NewCalls(), {"SetPDOTxType(2,181,254,1)"}, "a refused Set Tx Type");
    script.Statuses("");

    d.SetFocusTo(d.Item(IDC_REMOVE_NODE));
    d.Click(IDC_REMOVE_NODE);
    ExpectLines(script.NewCalls(), {"RemoveNode(2,5,1)"}, "Remove Node");
    Expect(d.Visible(IDC_ADD_NODE) && !d.Visible(IDC_REMOVE_NODE), "Add Node not back in its place");
    Expect(d.Focus() == d.Item(IDC_ADD_NODE), "the focus did not move to Add Node");

    // Enter in a field closes the dialog as OK would, and closing shuts the master down alone.
    d.SetFocusTo(d.ComboField(IDC_NODE_ID));
    d.PostKey(d.ComboField(IDC_NODE_ID), VK_RETURN);
    Expect(d.WaitForExit() == 0, "the program did not end after Enter");
    ExpectLines(script.NewCalls(), {"ShutdownMaster(2)"}, "closing with Enter");
}

// Closing in the Idle state, by each way there is, shuts down the selected slot once; a close
// asked for while a call blocks closes the dialog once the call is done.
void CloseEachWay(const std::wstring& program, Script& script) {
    const struct {
        const char* how;
        UINT message;
        WPARAM key;
        const char* script;
        std::vector<std::string> calls;
    } ways[] = {
        {"Esc", WM_KEYDOWN, VK_ESCAPE, "", {"ShutdownMaster(0)"}},
        {"Enter", WM_KEYDOWN, VK_RETURN, "", {"ShutdownMaster(0)"}},
        {"the close box", WM_SYSCOMMAND, SC_CLOSE, "", {"ShutdownMaster(0)"}},
        {"the close box during Initial Master", BM_CLICK, 0, "CloseDuring InitMaster\n",
         {"InitMaster(0,0,0,1)", "ShutdownMaster(0)"}},
    };
    for (const auto& way : ways) {
        script.Reset();
        script.Statuses(way.script);
        RemoteDialog d(program);
        Expect(d.Window() != nullptr, std::string("no dialog to close with ") + way.how);
        if (d.Window() == nullptr) continue;
        if (way.message == WM_KEYDOWN)
            d.PostKey(d.Focus(), static_cast<UINT>(way.key));
        else if (way.message == BM_CLICK)
            PostMessageW(d.Item(IDC_INIT_MASTER), BM_CLICK, 0, 0);
        else
            PostMessageW(d.Window(), way.message, way.key, 0);
        Expect(d.WaitForExit() == 0, std::string("the program did not end after ") + way.how);
        ExpectLines(script.NewCalls(), way.calls, std::string("closing with ") + way.how);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::printf("usage: orvandel_gui_road <IDD_MAIN.tsv>\n");
        return 2;
    }
    const std::string folder = FolderOfThisProgram() + "\\gui";
    const std::wstring program = Wide(folder + "\\orvandel.exe");
    Script script(folder);
    WalkTheRoad(program, script, ReadTemplateRows(argv[1]));
    CloseEachWay(program, script);
    std::printf("%s: %d failure(s)\n", failures == 0 ? "passed" : "FAILED", failures);
    return failures == 0 ? 0 : 1;
}
