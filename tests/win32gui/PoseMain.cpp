// Poses the Windows program for the README's picture: on the real Halbrik.dll's simulated master,
// node 1 added and its second RxPDO's detail shown, as the Linux picture has it. Prints the
// dialog's place on the screen as WxH+X+Y, waits for a line on its input while the picture is
// taken, then closes the dialog.
// Usage: orvandel_win32_pose <orvandel.exe beside Halbrik.dll>
#include <windows.h>

#include <cstdio>
#include <string>

#include "RemoteDialog.h"
#include "dialog/base/ControlIds.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvandel_win32_pose <orvandel.exe>\n");
        return 2;
    }
    const std::string path = argv[1];
    RemoteDialog d(std::wstring(path.begin(), path.end()));
    if (d.Window() == nullptr) {
        std::fprintf(stderr, "orvandel_win32_pose: no dialog appeared\n");
        return 1;
    }
    d.SetFocusTo(d.Item(IDC_INIT_MASTER));
    d.Click(IDC_INIT_MASTER);
    d.Click(IDC_ADD_NODE);
    d.Pick(IDC_PDO_LIST, 1);
    SendMessageW(d.Item(IDC_ENTRY), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"4"));
    SendMessageW(d.Item(IDC_ENTRY_DATA), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"62000108"));
    RedrawWindow(d.Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(500);  // the X server shows what Wine drew once Wine has flushed it
    RECT r{};
    GetWindowRect(d.Window(), &r);
    std::printf("%ldx%ld+%ld+%ld\n", r.right - r.left, r.bottom - r.top, r.left, r.top);
    std::fflush(stdout);
    char line[16];
    std::fgets(line, sizeof line, stdin);
    PostMessageW(d.Window(), WM_CLOSE, 0, 0);
    return d.WaitForExit() == 0 ? 0 : 1;
}
