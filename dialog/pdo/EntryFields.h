// The eight numeric entry fields of the PDO group: their radix and length, the key filter's
// decision, and the conversion of their text when a command runs.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "dialog/base/ControlIds.h"

class IControls;

struct EntryField {
    int id;
    int radix;
    int lengthLimit;
    const char* label;  // the template's label before the field, without its padding spaces
};

// In the order the dialog limits their lengths.
inline constexpr std::array<EntryField, 8> kEntryFields{{
    {IDC_PDO_ID, 16, 3, "PDO ID(h)"},
    {IDC_PDO_NO, 10, 3, "PDO No."},
    {IDC_ENTRY, 10, 2, "Entry"},
    {IDC_ENTRY_DATA, 16, 8, "Entry Data (h)"},
    {IDC_NEW_ID, 16, 3, "New ID (h)"},
    {IDC_TX_TYPE, 10, 3, "Transmit Type"},
    {IDC_USE_ENTRY, 10, 2, "PDO Entry"},
    {IDC_EVENT_TIMER, 10, 5, "Event  Timer"},
}};

inline constexpr uint32_t kBackspace = 8;

// True when a character typed into control `targetId` is to be eaten: the entry fields take only
// their radix's digits and backspace; other controls take everything.
bool ConsumesCharacter(int targetId, uint32_t character);

// strtoul's rules in `radix` (leading white space, an optional sign, in radix 16 an optional 0x,
// digits up to the first non-digit, no digits giving 0), with the result a 32-bit unsigned long
// gives: the low 32 bits, an overflow saturating at 0xFFFFFFFF.
uint32_t ConvertText(std::string_view text, int radix);

// The whole text of an entry field converted in its radix.
uint32_t ReadField(const IControls& controls, int fieldId);

// The field's label as the operator reads it, "" for a control that is not an entry field.
const char* FieldLabel(int fieldId);
