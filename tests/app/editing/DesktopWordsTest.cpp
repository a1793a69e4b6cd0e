// The texts that name a part of the desktop: the simulated desktop keeps the words of the system
// it stands for, as it keeps that system's key glyphs; an X11 desktop, whose keys have Linux
// names, reads the words of a Linux desktop.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/editing/GeneralText.h"
#include "app/editing/WindowSections.h"
#include "app/layouts/DesksPaneModel.h"
#include "app/onboarding/OnboardingFlow.h"

namespace ordalux {
namespace {

struct WordsCase {
    const char* where;
    std::function<std::string(KeyNameStyle)> text;
    std::string simulated;
    std::string x11;
};

const WordsCase wordsCases[] = {
    {"Layouts footer", [](KeyNameStyle n) { return std::string(layoutsFooterText(n).home); },
     "Ordalux lives in your menu bar \u2014 this window is optional.",
     "Ordalux lives in your system tray \u2014 this window is optional."},
    {"Layouts footer switch", [](KeyNameStyle n) { return std::string(layoutsFooterText(n).listedSwitch); },
     "Show icon in Dock", "Show in task bar"},
    {"General, glide", glideSubtitle,
     "Windows move smoothly instead of jumping. Off automatically when Reduce Motion is on.",
     "Windows move smoothly instead of jumping. Off automatically when the desktop's animations are off."},
    {"Desks and General, what a layout captures", DesksPaneModel::captureNote,
     "Ordalux captures the Space you're looking at, so a window that's minimized or full-screen when "
     "you save doesn't go into the layout. Restoring brings windows back out of the Dock and reopens "
     "apps that aren't running.",
     "Ordalux captures the workspace you're looking at, so a window that's minimized or full-screen "
     "when you save doesn't go into the layout. Restoring brings minimized windows back and reopens "
     "apps that aren't running."},
    {"welcome window, demonstration refused without a reason",
     [](KeyNameStyle n) { return OnboardingFlow::blockedBody(std::nullopt, n); },
     "Ordalux can't move windows right now. It keeps learning your layout from the menu bar.",
     "Ordalux can't move windows right now. It keeps learning your layout from the system tray."},
};

TEST(DesktopWordsTest, EachTextNamesThePartsOfTheDesktopItIsShownOn) {
    for (const auto& c : wordsCases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(c.text(KeyNameStyle::symbols), c.simulated);
        EXPECT_EQ(c.text(KeyNameStyle::linuxNames), c.x11);
    }
}

// A word of the other system slipped into a Linux text is what these texts exist to avoid.
TEST(DesktopWordsTest, NoX11TextSendsTheUserToThePartsOfAnotherSystem) {
    const char* foreign[] = {"Mac",   "Dock",   "menu bar",      "Mission Control", "System Settings",
                             "Space", "Finder", "Reduce Motion", "\u2318"};
    for (const auto& c : wordsCases) {
        const std::string text = c.text(KeyNameStyle::linuxNames);
        for (const char* word : foreign)
            EXPECT_EQ(text.find(word), std::string::npos) << c.where << ": " << word;
    }
}

}  // namespace
}  // namespace ordalux
