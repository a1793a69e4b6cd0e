#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "core/model/HotKeyCombo.h"
#include "core/model/KeyNames.h"

namespace ordalux {
namespace {

constexpr std::uint32_t command = HotKeyCombo::commandBit;
constexpr std::uint32_t shift = HotKeyCombo::shiftBit;
constexpr std::uint32_t option = HotKeyCombo::optionBit;
constexpr std::uint32_t control = HotKeyCombo::controlBit;

struct LabelCase {
    std::uint32_t keyCode, modifiers;
    const char* symbols;
    const char* linuxNames;
};

// Both styles side by side: the same stored combination, two ways of naming it.
const LabelCase labelCases[] = {
    // The modifiers' orders: ⌃⌥⇧⌘ for the glyphs, Shift, Ctrl, Alt, Super for the names.
    {15, shift | command, "⇧⌘R", "Shift+Super+R"},
    {1, option | shift, "⌥⇧S", "Shift+Alt+S"},
    {32, control | option, "⌃⌥U", "Ctrl+Alt+U"},
    {0, control | option | shift | command, "⌃⌥⇧⌘A", "Shift+Ctrl+Alt+Super+A"},
    {14, control | command, "⌃⌘E", "Ctrl+Super+E"},
    {17, option | command, "⌥⌘T", "Alt+Super+T"},
    {0, 0, "A", "A"},
    // Bits that mean nothing add nothing.
    {23, 0x4000, "5", "5"},
    {23, 0x4000 | shift, "⇧5", "Shift+5"},
    // Keys with names.
    {49, control | option, "⌃⌥Space", "Ctrl+Alt+Space"},
    {36, control, "⌃↩", "Ctrl+Return"},
    {48, option, "⌥⇥", "Alt+Tab"},
    {51, option, "⌥⌫", "Alt+BackSpace"},
    {53, command, "⌘⎋", "Super+Escape"},
    {42, shift, "⇧\\", "Shift+Backslash"},
    // Punctuation is the character itself.
    {39, control, "⌃'", "Ctrl+'"},
    {50, control, "⌃`", "Ctrl+`"},
    {24, control, "⌃=", "Ctrl+="},
    {27, control, "⌃-", "Ctrl+-"},
    {47, control, "⌃.", "Ctrl+."},
    // Keys outside the 52-key table: the glyph style has no name for them, Linux names them.
    {122, control, "⌃?", "Ctrl+F1"},
    {120, control, "⌃?", "Ctrl+F2"},
    {99, control, "⌃?", "Ctrl+F3"},
    {118, control, "⌃?", "Ctrl+F4"},
    {96, control, "⌃?", "Ctrl+F5"},
    {97, control, "⌃?", "Ctrl+F6"},
    {98, control, "⌃?", "Ctrl+F7"},
    {100, control, "⌃?", "Ctrl+F8"},
    {101, control, "⌃?", "Ctrl+F9"},
    {109, control, "⌃?", "Ctrl+F10"},
    {103, control, "⌃?", "Ctrl+F11"},
    {111, control, "⌃?", "Ctrl+F12"},
    {105, control, "⌃?", "Ctrl+F13"},
    {115, option, "⌥?", "Alt+Home"},
    {119, option, "⌥?", "Alt+End"},
    {116, shift | command, "⇧⌘?", "Shift+Super+Page Up"},
    {121, shift | command, "⇧⌘?", "Shift+Super+Page Down"},
    {117, control, "⌃?", "Ctrl+Delete"},
    {123, command, "⌘?", "Super+Left"},
    {124, command, "⌘?", "Super+Right"},
    {125, command, "⌘?", "Super+Down"},
    {126, command, "⌘?", "Super+Up"},
    // No name at all.
    {10, command, "⌘?", "Super+?"},
    {52, 0, "?", "?"},
};

TEST(KeyNamesTest, EachStyleNamesTheSameCombination) {
    for (const LabelCase& c : labelCases) {
        const HotKeyCombo combo{c.keyCode, c.modifiers};
        EXPECT_EQ(hotKeyLabel(combo, KeyNameStyle::symbols), c.symbols) << c.linuxNames;
        EXPECT_EQ(hotKeyLabel(combo, KeyNameStyle::linuxNames), c.linuxNames) << c.symbols;
    }
}

TEST(KeyNamesTest, TheSymbolStyleIsTheStoredCombinationsDisplayString) {
    for (const LabelCase& c : labelCases) {
        const HotKeyCombo combo{c.keyCode, c.modifiers};
        EXPECT_EQ(combo.displayString(), hotKeyLabel(combo, KeyNameStyle::symbols));
    }
}

TEST(KeyNamesTest, EveryLetterDigitAndSymbolKeyKeepsItsCharacterOnLinux) {
    // Letters upper case, digits and punctuation as they are: only the keys GTK names by word differ.
    const std::string named[] = {"Return", "Tab", "Space", "BackSpace", "Escape", "Backslash"};
    for (const auto& [code, text] : HotKeyCombo::keyNames()) {
        const std::string name = keyLabel(code, KeyNameStyle::linuxNames);
        if (std::find(std::begin(named), std::end(named), name) != std::end(named)) continue;
        EXPECT_EQ(name, text) << code;
        EXPECT_EQ(name.size(), 1u) << code;
    }
}

}  // namespace
}  // namespace ordalux
