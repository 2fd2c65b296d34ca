/*
 * Compares a combo box's typed text with its items, ignoring outer spaces and letter case, and
 * yields the index of the first match.
 */
#include "ComboItemMatch.h"

#include "IControls.h"

namespace {

std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    // For "  42" the first and last positions are 2 and 3, which gives a length of 2.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Folds ASCII letters only, independent of the locale; other bytes must match exactly.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool NamesItem(std::string_view typed, std::string_view item) {
    typed = Trimmed(typed);
    item = Trimmed(item);
    if (typed.size() != item.size()) return false;
    for (size_t i = 0; i < typed.size(); ++i)
        if (Lower(typed[i]) != Lower(item[i])) return false;
    return true;
}

int MatchingComboItem(const IControls& controls, int comboId) {
    // Read once before the loop; blank text matches only a blank item.
    const std::string typed = controls.EditText(comboId);
    for (int i = 0, count = controls.ComboCount(comboId); i < count; ++i)
        if (NamesItem(typed, controls.ComboItemText(comboId, i))) return i;
    return -1;
}
