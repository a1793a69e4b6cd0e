#include "ui/settings/HotKeyKeys.h"

#include <QKeyEvent>

#include <unordered_map>

namespace ordalux {

namespace {

const std::unordered_map<int, std::uint32_t>& qtKeyTable() {
    static const std::unordered_map<int, std::uint32_t> table = [] {
        std::unordered_map<int, std::uint32_t> t{
            {Qt::Key_A, 0},           {Qt::Key_S, 1},          {Qt::Key_D, 2},
            {Qt::Key_F, 3},           {Qt::Key_H, 4},          {Qt::Key_G, 5},
            {Qt::Key_Z, 6},           {Qt::Key_X, 7},          {Qt::Key_C, 8},
            {Qt::Key_V, 9},           {Qt::Key_B, 11},         {Qt::Key_Q, 12},
            {Qt::Key_W, 13},          {Qt::Key_E, 14},         {Qt::Key_R, 15},
            {Qt::Key_Y, 16},          {Qt::Key_T, 17},         {Qt::Key_1, 18},
            {Qt::Key_2, 19},          {Qt::Key_3, 20},         {Qt::Key_4, 21},
            {Qt::Key_6, 22},          {Qt::Key_5, 23},         {Qt::Key_Equal, 24},
            {Qt::Key_9, 25},          {Qt::Key_7, 26},         {Qt::Key_Minus, 27},
            {Qt::Key_8, 28},          {Qt::Key_0, 29},         {Qt::Key_BracketRight, 30},
            {Qt::Key_O, 31},          {Qt::Key_U, 32},         {Qt::Key_BracketLeft, 33},
            {Qt::Key_I, 34},          {Qt::Key_P, 35},         {Qt::Key_Return, 36},
            {Qt::Key_Enter, 36},      {Qt::Key_L, 37},         {Qt::Key_J, 38},
            {Qt::Key_Apostrophe, 39}, {Qt::Key_K, 40},         {Qt::Key_Semicolon, 41},
            {Qt::Key_Backslash, 42},  {Qt::Key_Comma, 43},     {Qt::Key_Slash, 44},
            {Qt::Key_N, 45},          {Qt::Key_M, 46},         {Qt::Key_Period, 47},
            {Qt::Key_Tab, 48},        {Qt::Key_Backtab, 48},   {Qt::Key_Space, 49},
            {Qt::Key_QuoteLeft, 50},  {Qt::Key_Backspace, 51}, {Qt::Key_Escape, 53},
            {Qt::Key_F5, 96},         {Qt::Key_F6, 97},        {Qt::Key_F7, 98},
            {Qt::Key_F3, 99},         {Qt::Key_F8, 100},       {Qt::Key_F9, 101},
            {Qt::Key_F11, 103},       {Qt::Key_F10, 109},      {Qt::Key_F12, 111},
            {Qt::Key_Home, 115},      {Qt::Key_PageUp, 116},   {Qt::Key_Delete, 117},
            {Qt::Key_F4, 118},        {Qt::Key_End, 119},      {Qt::Key_F2, 120},
            {Qt::Key_PageDown, 121},  {Qt::Key_F1, 122},       {Qt::Key_Left, 123},
            {Qt::Key_Right, 124},     {Qt::Key_Down, 125},     {Qt::Key_Up, 126},
        };
        // Shifted symbols of a US keyboard are their unshifted key.
        const std::pair<int, int> shifted[] = {
            {Qt::Key_Exclam, Qt::Key_1},
            {Qt::Key_At, Qt::Key_2},
            {Qt::Key_NumberSign, Qt::Key_3},
            {Qt::Key_Dollar, Qt::Key_4},
            {Qt::Key_Percent, Qt::Key_5},
            {Qt::Key_AsciiCircum, Qt::Key_6},
            {Qt::Key_Ampersand, Qt::Key_7},
            {Qt::Key_Asterisk, Qt::Key_8},
            {Qt::Key_ParenLeft, Qt::Key_9},
            {Qt::Key_ParenRight, Qt::Key_0},
            {Qt::Key_Underscore, Qt::Key_Minus},
            {Qt::Key_Plus, Qt::Key_Equal},
            {Qt::Key_BraceLeft, Qt::Key_BracketLeft},
            {Qt::Key_BraceRight, Qt::Key_BracketRight},
            {Qt::Key_Bar, Qt::Key_Backslash},
            {Qt::Key_Colon, Qt::Key_Semicolon},
            {Qt::Key_QuoteDbl, Qt::Key_Apostrophe},
            {Qt::Key_Less, Qt::Key_Comma},
            {Qt::Key_Greater, Qt::Key_Period},
            {Qt::Key_Question, Qt::Key_Slash},
            {Qt::Key_AsciiTilde, Qt::Key_QuoteLeft},
        };
        for (const auto& [symbol, key] : shifted) t[symbol] = t.at(key);
        return t;
    }();
    return table;
}

}  // namespace

std::optional<std::uint32_t> hotKeyCodeOfQtKey(int qtKey) {
    const auto& table = qtKeyTable();
    if (auto found = table.find(qtKey); found != table.end()) return found->second;
    return std::nullopt;
}

std::optional<std::uint32_t> hotKeyCodeOf(const QKeyEvent& event, const HotKeyListening* center) {
    if (center && event.nativeScanCode() != 0)
        if (auto code = center->keyCodeOfNativeKey(event.nativeScanCode())) return code;
    return hotKeyCodeOfQtKey(event.key());
}

HotKeyRecording::Modifiers hotKeyModifiersOf(const QKeyEvent& event) {
    const Qt::KeyboardModifiers m = event.modifiers();
    return HotKeyRecording::Modifiers{m.testFlag(Qt::MetaModifier), m.testFlag(Qt::ShiftModifier),
                                      m.testFlag(Qt::AltModifier), m.testFlag(Qt::ControlModifier)};
}

bool isModifierKey(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_ScrollLock:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_Hyper_L:
        case Qt::Key_Hyper_R:
        case Qt::Key_Mode_switch:
            return true;
        default:
            return false;
    }
}

}  // namespace ordalux
