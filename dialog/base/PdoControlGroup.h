// The 19 controls that the PDO commands share, switched on and off together.
#pragma once

#include <array>

#include "ControlIds.h"

class IControls;

inline constexpr std::array<int, 19> kPdoControlGroup{
    IDC_INSTALL_PDO, IDC_DYNAMIC_PDO, IDC_REMOVE_PDO, IDC_CHANGE_PDO_ID, IDC_SET_EVENT_TIMER,
    IDC_SET_TX_TYPE, IDC_SET_ENTRY_NO, IDC_LIST_TYPE, IDC_PDO_LIST, IDC_PDO_TYPE,
    IDC_PDO_ID, IDC_PDO_NO, IDC_ENTRY, IDC_ENTRY_DATA, IDC_NEW_ID,
    IDC_USE_ENTRY, IDC_TX_TYPE, IDC_EVENT_TIMER, IDC_PDO_INFO,
};

// Enables or disables the group; never shows or hides it, and leaves contents and selections.
void EnablePdoControls(IControls& controls, bool on);
