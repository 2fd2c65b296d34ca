// Which item a combo box's edit text names.
#pragma once

#include <string_view>

class IControls;

// True when `typed` and `item` are the same text once their leading and trailing spaces are left
// aside, whatever the letter case: "42" names "  42", "1000 KBPS" names "1000 kbps".
bool NamesItem(std::string_view typed, std::string_view item);

// The first item of combo box `comboId` that its edit text names, or -1 for none.
int MatchingComboItem(const IControls& controls, int comboId);
