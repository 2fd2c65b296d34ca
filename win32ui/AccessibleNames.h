// Names for screen readers. Windows would name a control after the static text just before it in
// z-order, but all the labels come first, so every control gets the name the program's string
// table gives under its control ID.
#pragma once

struct HWND__;
struct HINSTANCE__;
struct IAccPropServices;

class AccessibleNames {
public:
    AccessibleNames() = default;
    AccessibleNames(const AccessibleNames&) = delete;
    AccessibleNames& operator=(const AccessibleNames&) = delete;
    ~AccessibleNames();

    // Needs COM on this thread; without the property services the controls keep Windows' guess.
    void Apply(HWND__* dialog, HINSTANCE__* module);
    // Drops the names again, before the controls are destroyed.
    void Clear();

private:
    IAccPropServices* services_ = nullptr;
    HWND__* dialog_ = nullptr;
};
