// Which key presses type a character, and which, the way Windows turns keys into characters.
#pragma once

#include <cstdint>
#include <optional>

class QKeyEvent;

// The character a key press types: printable text, backspace (8; with Ctrl, DEL), or a letter
// pressed with Ctrl, which types the control characters 1 to 26. Navigation and editing keys (Tab, Enter, Esc,
// Delete, the arrows, Home, End, Insert, function keys) and menu keys type none. Decided by the key and its
// modifiers first: the event's text for Ctrl+V is "v" from some sources and 0x16 from others.
std::optional<uint32_t> KeyCharacter(const QKeyEvent& event);

// Alt+key without Ctrl (Ctrl+Alt is AltGr) is a menu key: it types nothing, although its event
// carries the key's text and a line edit would insert it.
bool IsMenuKey(const QKeyEvent& event);
