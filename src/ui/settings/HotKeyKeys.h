#pragma once

#include <cstdint>
#include <optional>

#include "app/hotkeys/HotKeyRecording.h"

class QKeyEvent;

namespace ordalux {

// The hot-key key code of a Qt key, as on a US keyboard; a shifted symbol counts as its key
// ("!" is the key 1). Nothing for a key without a code.
std::optional<std::uint32_t> hotKeyCodeOfQtKey(int qtKey);

// The key of a key press: the windowing system's own reading of the key (through the hot-key
// centre, unshifted) when it has one, else the Qt key through the table above.
std::optional<std::uint32_t> hotKeyCodeOf(const QKeyEvent& event, const HotKeyListening* center);

// The modifiers of a key press: Super is Command, Alt is Option; Caps Lock, the keypad and
// the like add nothing.
HotKeyRecording::Modifiers hotKeyModifiersOf(const QKeyEvent& event);

// A press of a modifier key alone (Shift, Control, Alt, Super, Caps Lock...).
bool isModifierKey(int qtKey);

}  // namespace ordalux
