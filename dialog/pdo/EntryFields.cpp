/*
 * Decides which typed characters an entry field takes and turns its text into a 32-bit number. The
 * filter and the conversion share DigitValue and the radix in kEntryFields, so a digit the filter
 * lets through also counts in ConvertText.
 */
#include "EntryFields.h"

#include <string>

#include "dialog/base/IControls.h"

namespace {

const EntryField* FindField(int id) {
    for (const EntryField& field : kEntryFields)
        if (field.id == id) return &field;
    return nullptr;
}

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    // Above every radix in kEntryFields, so a single comparison with the radix rejects foreign
    // characters as well as digits that are too large.
    return 99;
}

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

bool ConsumesCharacter(int targetId, uint32_t character) {
    const EntryField* field = FindField(targetId);
    if (field == nullptr || character == kBackspace) return false;
    // Tested before the narrowing cast, which would keep only the low byte: 0x0131 would pass as
    // 0x31, the digit 1.
    if (character > 0x7F) return true;
    const int digit = DigitValue(static_cast<char>(character));
    return digit >= field->radix;
}

uint32_t ConvertText(std::string_view text, int radix) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // "0x" counts as a prefix only when a hexadecimal digit follows it; otherwise the 0 is the number.
    if (radix == 16 && i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        DigitValue(text[i + 2]) < 16)
        i += 2;
    uint64_t value = 0;
    bool overflow = false;
    for (; i < text.size() && DigitValue(text[i]) < radix; ++i) {
        value = value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(DigitValue(text[i]));
        // Capping at each step keeps the 64-bit product from wrapping, however long the text is.
        if (value > 0xFFFFFFFFu) {
            overflow = true;
            value = 0xFFFFFFFFu;
        }
    }
    // Comes before the sign is applied: "-4294967296" gives 0xFFFFFFFF, where negating the capped
    // value would give 1.
    if (overflow) return 0xFFFFFFFFu;
    const auto result = static_cast<uint32_t>(value);
    return negative ? 0u - result : result;
}

uint32_t ReadField(const IControls& controls, int fieldId) {
    const EntryField* field = FindField(fieldId);
    return ConvertText(controls.EditText(fieldId), field != nullptr ? field->radix : 10);
}

const char* FieldLabel(int fieldId) {
    const EntryField* field = FindField(fieldId);
    return field != nullptr ? field->label : "";
}
