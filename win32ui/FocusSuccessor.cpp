#include "FocusSuccessor.h"

#include <windows.h>

namespace {

bool IsPushButton(HWND w) {
    wchar_t name[16] = {};
    if (GetClassNameW(w, name, 16) == 0 || lstrcmpiW(name, L"Button") != 0) return false;
    const LONG type = GetWindowLongW(w, GWL_STYLE) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

bool TakesFocus(HWND w) {
    return IsPushButton(w) && IsWindowVisible(w) && IsWindowEnabled(w) && (GetWindowLongW(w, GWL_STYLE) & WS_TABSTOP);
}

RECT PlaceOf(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

}  // namespace

HWND FocusSuccessor(HWND dialog, HWND lost) {
    if (lost == nullptr || GetParent(lost) != dialog) return nullptr;
    // Buttons that stand in for each other (Initial Master and Shutdown, Add Node and Remove Node)
    // share one place in the template.
    const RECT place = PlaceOf(lost);
    for (HWND w = GetWindow(dialog, GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
        const RECT r = PlaceOf(w);
        if (w != lost && EqualRect(&r, &place) && TakesFocus(w)) return w;
    }
    // The children's order is the tab order; after the last one comes the first.
    for (HWND w = GetWindow(lost, GW_HWNDNEXT);; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w == nullptr) w = GetWindow(dialog, GW_CHILD);
        if (w == lost) return nullptr;
        if (TakesFocus(w)) return w;
    }
}
