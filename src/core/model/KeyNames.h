#pragma once

#include <cstdint>
#include <string>

#include "core/model/HotKeyCombo.h"

namespace ordalux {

// How hot keys are named to the user. The stored combination is the same in both: a key code
// and a modifier mask. The windows' texts that name a part of the desktop (the menu bar, the
// Dock, Reduce Motion) follow the same choice: a Linux desktop's parts go with its key names.
enum class KeyNameStyle {
    // Modifier glyphs without separators (⌃⌥⇧⌘), the key's glyph or letter: ⇧⌘R.
    symbols,
    // What GTK's accelerator labels show on Linux desktops: the modifiers by name in the order
    // Shift, Ctrl, Alt, Super, joined with the key by "+": Shift+Super+R. Command is the Super
    // key there and Option is Alt.
    linuxNames,
};

// The combination as shown to the user in the given style.
std::string hotKeyLabel(const HotKeyCombo& combo, KeyNameStyle style);

// The key's own name in the given style, without modifiers; "?" for a key without a name.
std::string keyLabel(std::uint32_t keyCode, KeyNameStyle style);

}  // namespace ordalux
