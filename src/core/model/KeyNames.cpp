#include "core/model/KeyNames.h"

#include <map>

namespace ordalux {

namespace {

// Keys whose Linux name is not their character: named as GTK labels the key symbols they
// stand for (the symbol's name with spaces for underscores). Every other key of the hot-key
// table is a character shown as itself, upper case.
const std::map<std::uint32_t, std::string>& linuxKeyNames() {
    static const std::map<std::uint32_t, std::string> names{
        {36, "Return"}, {42, "Backslash"}, {48, "Tab"},        {49, "Space"},   {51, "BackSpace"},
        {53, "Escape"}, {96, "F5"},        {97, "F6"},         {98, "F7"},      {99, "F3"},
        {100, "F8"},    {101, "F9"},       {103, "F11"},       {105, "F13"},    {109, "F10"},
        {111, "F12"},   {115, "Home"},     {116, "Page Up"},   {117, "Delete"}, {118, "F4"},
        {119, "End"},   {120, "F2"},       {121, "Page Down"}, {122, "F1"},     {123, "Left"},
        {124, "Right"}, {125, "Down"},     {126, "Up"},
    };
    return names;
}

}  // namespace

std::string keyLabel(std::uint32_t keyCode, KeyNameStyle style) {
    if (style == KeyNameStyle::linuxNames) {
        const auto& names = linuxKeyNames();
        if (auto found = names.find(keyCode); found != names.end()) return found->second;
    }
    const auto& table = HotKeyCombo::keyNames();
    auto found = table.find(keyCode);
    return found != table.end() ? found->second : std::string("?");
}

std::string hotKeyLabel(const HotKeyCombo& combo, KeyNameStyle style) {
    const std::uint32_t m = combo.modifiers;
    std::string text;
    if (style == KeyNameStyle::symbols) {
        // Always this order, whatever the bits' numeric order; no separators.
        if (m & HotKeyCombo::controlBit) text += "\u2303";
        if (m & HotKeyCombo::optionBit) text += "\u2325";
        if (m & HotKeyCombo::shiftBit) text += "\u21E7";
        if (m & HotKeyCombo::commandBit) text += "\u2318";
        return text + keyLabel(combo.keyCode, style);
    }
    for (const auto& [bit, name] :
         {std::pair{HotKeyCombo::shiftBit, "Shift"}, std::pair{HotKeyCombo::controlBit, "Ctrl"},
          std::pair{HotKeyCombo::optionBit, "Alt"}, std::pair{HotKeyCombo::commandBit, "Super"}})
        if (m & bit) text += std::string(name) + "+";
    return text + keyLabel(combo.keyCode, style);
}

}  // namespace ordalux
