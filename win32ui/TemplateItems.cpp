/*
 * Walks the packed records of a resource and sends each text to the list or combo box it names. A
 * missing resource leaves the dialog as it is.
 */
#include "TemplateItems.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

void AddTemplateItems(HWND dialog, HINSTANCE module, int templateId) {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(templateId), MAKEINTRESOURCEW(kDialogInitResource));
    if (found == nullptr) return;
    const DWORD size = SizeofResource(module, found);
    HGLOBAL loaded = LoadResource(module, found);
    const auto* data = static_cast<const unsigned char*>(loaded ? LockResource(loaded) : nullptr);
    if (data == nullptr) return;
    DWORD at = 0;
    while (at + 2 <= size) {
        uint16_t control = 0;
        std::memcpy(&control, data + at, 2);
        // The closing 0 takes only two bytes, a record's header eight, hence the separate checks.
        if (control == 0 || at + 8 > size) break;
        uint16_t message = 0;
        uint32_t length = 0;
        std::memcpy(&message, data + at + 2, 2);
        std::memcpy(&length, data + at + 4, 4);
        at += 8;
        // Subtracting cannot wrap, as at is no greater than size here; at + length could.
        if (length > size - at) break;
        // The stored length counts the NUL; the string is built from the bytes before it.
        const std::string text(reinterpret_cast<const char*>(data + at), length > 0 ? length - 1 : 0);
        at += length;
        // The position has already moved on, so other messages are skipped, not sent.
        if (message != CB_ADDSTRING && message != LB_ADDSTRING) continue;
        SendDlgItemMessageA(dialog, control, message, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
}
