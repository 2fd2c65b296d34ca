/*
 * Keeps plain records in a map by control ID, so the dialog logic can run without a window. The
 * constructor fills the map; operations that change a control then update its record and append a
 * line to the log in call order, while queries only read and leave no line. An ID missing from the
 * map makes at() throw std::out_of_range before anything is logged.
 */
#include "FakeControls.h"

#include <cstdio>

#include "dialog/base/ControlIds.h"

namespace {

// The constructor creates one record per entry here, so a control left out of this table has no
// record at all, not just no name.
const std::map<int, std::string>& Names() {
    static const std::map<int, std::string> names{
        {IDC_SLOT, "IDC_SLOT"}, {IDC_BAUD, "IDC_BAUD"}, {IDC_NODE_ID, "IDC_NODE_ID"},
        {IDC_INIT_MASTER, "IDC_INIT_MASTER"}, {IDC_SHUTDOWN, "IDC_SHUTDOWN"}, {IDC_ADD_NODE, "IDC_ADD_NODE"},
        {IDC_REMOVE_NODE, "IDC_REMOVE_NODE"}, {IDC_PDO_ID, "IDC_PDO_ID"}, {IDC_PDO_NO, "IDC_PDO_NO"},
        {IDC_PDO_TYPE, "IDC_PDO_TYPE"}, {IDC_INSTALL_PDO, "IDC_INSTALL_PDO"}, {IDC_LIST_TYPE, "IDC_LIST_TYPE"},
        {IDC_PDO_LIST, "IDC_PDO_LIST"}, {IDC_PDO_INFO, "IDC_PDO_INFO"}, {IDC_ENTRY, "IDC_ENTRY"},
        {IDC_ENTRY_DATA, "IDC_ENTRY_DATA"}, {IDC_NEW_ID, "IDC_NEW_ID"}, {IDC_TX_TYPE, "IDC_TX_TYPE"},
        {IDC_USE_ENTRY, "IDC_USE_ENTRY"}, {IDC_EVENT_TIMER, "IDC_EVENT_TIMER"}, {IDC_REMOVE_PDO, "IDC_REMOVE_PDO"},
        {IDC_DYNAMIC_PDO, "IDC_DYNAMIC_PDO"}, {IDC_CHANGE_PDO_ID, "IDC_CHANGE_PDO_ID"},
        {IDC_SET_TX_TYPE, "IDC_SET_TX_TYPE"}, {IDC_SET_ENTRY_NO, "IDC_SET_ENTRY_NO"},
        {IDC_SET_EVENT_TIMER, "IDC_SET_EVENT_TIMER"},
    };
    return names;
}

// Two spaces stand in for each missing digit: 5 gives "    5", 42 gives "  42" and 127 stands
// bare. The longest result is five characters, which fits the buffer with its terminator.
std::string NodeItem(int node) {
    char item[8];
    std::snprintf(item, sizeof item, node < 10 ? "    %d" : node < 100 ? "  %d" : "%d", node);
    return item;
}

}  // namespace

std::string ControlName(int id) {
    // An ID without a name is logged as its number.
    const auto it = Names().find(id);
    return it != Names().end() ? it->second : std::to_string(id);
}

FakeControls::FakeControls() {
    // Indexing alone inserts a default record.
    for (const auto& [id, name] : Names()) controls_[id];
    for (int slot = 0; slot < 8; ++slot) controls_[IDC_SLOT].items.push_back(std::to_string(slot));
    controls_[IDC_BAUD].items = {"    10 kbps", "    20 kbps", "    50 kbps", "  125 kbps",
                                 "  250 kbps", "  500 kbps", "  800 kbps", "1000 kbps"};
    // Nodes start at 1 and indexes at 0, so node 5 is item 4.
    for (int node = 1; node <= 127; ++node) controls_[IDC_NODE_ID].items.push_back(NodeItem(node));
    controls_[IDC_PDO_TYPE].items = {"RxPDO", "TxPDO"};
    controls_[IDC_LIST_TYPE].items = {"RxPDO", "TxPDO"};
}

void FakeControls::Log(const std::string& operation, int id, const std::string& argument) {
    // An empty argument adds no trailing space, so a clear logs just the operation and the
    // control.
    log.push_back(operation + " " + ControlName(id) + (argument.empty() ? "" : " " + argument));
}

void FakeControls::Enable(int id, bool enabled) {
    controls_.at(id).enabled = enabled;
    Log("Enable", id, enabled ? "1" : "0");
}

void FakeControls::Show(int id, bool visible) {
    controls_.at(id).visible = visible;
    Log("Show", id, visible ? "1" : "0");
}

void FakeControls::ComboSelect(int id, int index) {
    FakeControl& c = controls_.at(id);
    // An index outside the items selects nothing and empties the text, yet the log keeps the index
    // asked for: 8 on the eight slots stores -1 and logs 8.
    c.selected = index >= 0 && index < static_cast<int>(c.items.size()) ? index : -1;
    c.text = c.selected >= 0 ? c.items[static_cast<size_t>(c.selected)] : "";
    Log("ComboSelect", id, std::to_string(index));
}

// Moves the selection but leaves the text as typed, unlike ComboSelect.
void FakeControls::ComboSelectTyped(int id, int index) {
    FakeControl& c = controls_.at(id);
    c.selected = index >= 0 && index < static_cast<int>(c.items.size()) ? index : -1;
    Log("ComboSelectTyped", id, std::to_string(index));
}

int FakeControls::ComboSelected(int id) const { return controls_.at(id).selected; }
int FakeControls::ComboCount(int id) const { return static_cast<int>(controls_.at(id).items.size()); }

std::string FakeControls::ComboItemText(int id, int index) const {
    const FakeControl& c = controls_.at(id);
    return index >= 0 && index < static_cast<int>(c.items.size()) ? c.items[static_cast<size_t>(index)] : "";
}

void FakeControls::ComboAppend(int id, const std::string& text) {
    controls_.at(id).items.push_back(text);
    Log("ComboAppend", id, text);
}

void FakeControls::ComboClear(int id) {
    controls_.at(id).items.clear();
    // Resets the selection, which would otherwise point past the emptied items; the edit text
    // stays.
    controls_.at(id).selected = -1;
    Log("ComboClear", id, "");
}

void FakeControls::ListAppend(int id, const std::string& line) {
    controls_.at(id).items.push_back(line);
    Log("ListAppend", id, line);
}

void FakeControls::ListClear(int id) {
    controls_.at(id).items.clear();
    Log("ListClear", id, "");
}

std::string FakeControls::EditText(int id) const { return controls_.at(id).text; }

void FakeControls::EditLimit(int id, int characters) {
    // The limit is only recorded; text is not cut to it.
    controls_.at(id).limit = characters;
    Log("EditLimit", id, std::to_string(characters));
}

void FakeControls::MessageBox(const std::string& text, const std::string& caption) {
    // Returns at once instead of waiting for an answer. The caption is kept here only, as the log
    // line carries just the text.
    boxes.push_back({text, caption});
    log.push_back("MessageBox " + text);
}
