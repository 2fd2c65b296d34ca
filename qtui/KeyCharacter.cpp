#include "KeyCharacter.h"

#include <QKeyEvent>

std::optional<uint32_t> KeyCharacter(const QKeyEvent& event) {
    const int key = event.key();
    const Qt::KeyboardModifiers mods = event.modifiers();
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    const bool alt = mods.testFlag(Qt::AltModifier);

    if (alt && !ctrl) return std::nullopt;  // a menu key
    // Ctrl+Backspace types DEL rather than backspace.
    if (key == Qt::Key_Backspace) return ctrl ? 0x7Fu : 8u;
    // Ctrl+Alt is AltGr on many layouts and types the layout's printable character, as below.
    if (ctrl && !alt) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<uint32_t>(key - Qt::Key_A + 1);
        return std::nullopt;
    }
    const QString text = event.text();
    if (text.isEmpty()) return std::nullopt;
    const char32_t c = text.toUcs4().value(0);
    if (c < 0x20 || c == 0x7F) return std::nullopt;  // Tab, Enter, Esc, Delete and the like
    return static_cast<uint32_t>(c);
}

bool IsMenuKey(const QKeyEvent& event) {
    const Qt::KeyboardModifiers mods = event.modifiers();
    return mods.testFlag(Qt::AltModifier) && !mods.testFlag(Qt::ControlModifier) && !event.text().isEmpty();
}
