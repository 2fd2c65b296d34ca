/*
 * Attaches names from the string table to a dialog's child controls through the accessibility
 * property service. Apply keeps the service and the dialog, and Clear walks the same children to
 * take the names off before it releases the service. The controls must still exist at that point;
 * a further Clear, such as the destructor's, then finds no service and does nothing.
 */
#include "AccessibleNames.h"

#include <windows.h>
#include <initguid.h>
#include <oleacc.h>

#include <string>
#include <vector>

namespace {

// A combo box's field has the focus, so a screen reader asks it for the name as well.
std::vector<HWND> NamedWindows(HWND control) {
    std::vector<HWND> windows{control};
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (GetComboBoxInfo(control, &info) && info.hwndItem != nullptr && info.hwndItem != control)
        windows.push_back(info.hwndItem);
    return windows;
}

}  // namespace

AccessibleNames::~AccessibleNames() { Clear(); }

void AccessibleNames::Apply(HWND dialog, HINSTANCE module) {
    // Applying twice would otherwise lose the first service pointer without releasing it.
    Clear();
    void* services = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                &services)))
        return;
    services_ = static_cast<IAccPropServices*>(services);
    dialog_ = dialog;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[64] = {};
        const int id = GetDlgCtrlID(child);
        // Labels commonly share the ID -1, which can also read as 0xFFFF; they and controls
        // without a string are passed over.
        if (id <= 0 || id >= 0xFFFF || LoadStringW(module, static_cast<UINT>(id), name, 64) <= 0) continue;
        for (HWND w : NamedWindows(child))
            services_->SetHwndPropStr(w, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME, name);
    }
}

void AccessibleNames::Clear() {
    if (services_ == nullptr) return;
    MSAAPROPID name = PROPID_ACC_NAME;
    for (HWND child = GetWindow(dialog_, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        for (HWND w : NamedWindows(child))
            services_->ClearHwndProps(w, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &name, 1);
    services_->Release();
    services_ = nullptr;
    dialog_ = nullptr;
}
