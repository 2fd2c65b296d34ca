// Drives another process's dialog by messages and reads its controls back, waiting on absolute
// deadlines for what the program does in its own time.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

inline constexpr auto kPatience = std::chrono::seconds(20);

class RemoteDialog {
public:
    // Starts `program` in its folder and waits for its dialog; Window() is null if none came.
    explicit RemoteDialog(const std::wstring& program);
    ~RemoteDialog();
    RemoteDialog(const RemoteDialog&) = delete;
    RemoteDialog& operator=(const RemoteDialog&) = delete;

    HWND Window() const { return dialog_; }
    HWND Item(int id) const { return GetDlgItem(dialog_, id); }
    DWORD ProcessId() const { return process_.dwProcessId; }

    std::string Text(HWND window) const;
    std::string Text(int id) const { return Text(Item(id)); }
    std::vector<std::string> ComboItems(int id) const;
    int ComboSelected(int id) const;
    std::vector<std::string> ListLines(int id) const;
    bool Visible(int id) const { return IsWindowVisible(Item(id)) != FALSE; }
    bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
    HWND Focus() const;
    // The combo box's own edit field.
    HWND ComboField(int id) const;
    // The control's rectangle in the dialog's client coordinates.
    RECT Place(HWND control) const;

    // Sent: returns when the program has handled it.
    void Click(int id) const;
    void Pick(int id, int index) const;
    void SetFocusTo(HWND control) const;
    // Posted one by one, so that they pass the program's message loop as typed characters do.
    void Type(HWND target, const std::string& characters) const;
    void PostKey(HWND target, UINT key) const;

    // Polls until `done` holds or the deadline passes; says which.
    template <typename Done>
    static bool WaitFor(Done done) {
        const auto deadline = Clock::now() + kPatience;
        while (!done()) {
            if (Clock::now() > deadline) return false;
            Sleep(10);
        }
        return true;
    }
    // A top-level window of the program other than the dialog, such as a message box; or null.
    HWND OtherWindow() const;
    // Waits for the program to end; its exit code, or -1 if it is still running at the deadline.
    long WaitForExit() const;

private:
    PROCESS_INFORMATION process_{};
    HWND dialog_ = nullptr;
};
