#include "app/editing/HotKeyRecorderText.h"

#include <gtest/gtest.h>

namespace ordalux {
namespace {

constexpr HotKeyCombo shiftOptionS{1, HotKeyCombo::shiftBit | HotKeyCombo::optionBit};

TEST(HotKeyRecorderTextTest, TheButtonSaysWhatAPressDoes) {
    struct Case {
        bool recording;
        bool compact;
        std::optional<HotKeyCombo> combo;
        KeyNameStyle names;
        std::string title;
    };
    const Case cases[] = {
        {true, true, shiftOptionS, KeyNameStyle::symbols, "Press keys…"},
        {true, false, std::nullopt, KeyNameStyle::symbols, "Press keys…"},
        {false, true, shiftOptionS, KeyNameStyle::symbols, "Change"},
        {false, true, std::nullopt, KeyNameStyle::symbols, "Set shortcut"},
        {false, false, shiftOptionS, KeyNameStyle::symbols, "⌥⇧S"},
        {false, false, shiftOptionS, KeyNameStyle::linuxNames, "Shift+Alt+S"},
        {false, false, std::nullopt, KeyNameStyle::linuxNames, "Record shortcut"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(hotKeyRecorderTitle(c.recording, c.compact, c.combo, c.names), c.title);
    }
}

TEST(HotKeyRecorderTextTest, AKeyAnotherProgramHoldsIsSaidBeforeWhatUsesItHere) {
    struct Case {
        std::optional<HotKeyCombo> takenElsewhere;
        std::optional<std::string> usedBy;
        KeyNameStyle names;
        std::string caption;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, KeyNameStyle::symbols, ""},
        {std::nullopt, "Stash desk", KeyNameStyle::symbols, "Already used by Stash desk"},
        {shiftOptionS, "Stash desk", KeyNameStyle::symbols, "⌥⇧S is taken by another program"},
        {shiftOptionS, std::nullopt, KeyNameStyle::linuxNames, "Shift+Alt+S is taken by another program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(hotKeyRecorderCaption(c.takenElsewhere, c.usedBy, c.names), c.caption);
    }
}

}  // namespace
}  // namespace ordalux
