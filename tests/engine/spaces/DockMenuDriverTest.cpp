#include <gtest/gtest.h>

#include <functional>

#include "engine/spaces/DockMenuDriver.h"
#include "support/DesktopTestSupport.h"

namespace ordalux {
namespace {

using desktoptest::DesktopWorld;
using Failure = DockMenuDriver::Failure;

TEST(DockMenuDriver, PressesTheEntryThroughBothMenusAndReturnsAfterThePause) {
    DesktopWorld d;
    d.world.spaces().show("D-B", 3);
    auto [failure, took] = d.run(DockMenuDriver::press(d.platform(), "Editor", "Desktop on Display 2"));
    EXPECT_EQ(failure, std::nullopt);
    // Each menu opens 0.2 s after it is asked for and is found at the second look.
    EXPECT_EQ(took, seconds(0.7));
    EXPECT_EQ(d.journal({"show", "press", "key"}),
              (std::vector<std::string>{"0 show menu Editor", "200 press Editor > Options",
                                        "400 press Editor > Options > Desktop on Display 2"}));
    d.loop.advanceSeconds(1);
    EXPECT_EQ(d.bindings(), PropertyList(desktoptest::Dict{{"com.x.editor", "UB3"}}));
}

struct PressCase {
    std::string name;
    std::function<void(DesktopWorld&)> setUp;
    std::string tile = "Editor";
    std::string item = "Desktop on Display 2";
    std::optional<std::string> failure;  // its text; nothing: the press succeeds
    bool escape = false;                 // one Escape posted
    double took = 0;
};

void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class DockMenuDriverCases : public ::testing::TestWithParam<PressCase> {};

TEST_P(DockMenuDriverCases, FailsWithTheTextAndClosesOnlyMenusItOpened) {
    const PressCase& c = GetParam();
    DesktopWorld d;
    c.setUp(d);
    auto [failure, took] = d.run(DockMenuDriver::press(d.platform(), c.tile, c.item));
    EXPECT_EQ(failure ? std::optional(failure->description()) : std::nullopt, c.failure);
    EXPECT_EQ(took, seconds(c.took));
    std::vector<std::string> keys = d.journal({"key"});
    if (c.escape) {
        const std::string at = std::to_string(static_cast<int>(c.took * 1000 + 0.5));
        EXPECT_EQ(keys, (std::vector<std::string>{at + " key down 53 flags 0", at + " key up 53 flags 0"}));
    } else {
        EXPECT_TRUE(keys.empty());
    }
    EXPECT_FALSE(d.world.dock().menuOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DockMenuDriverCases,
    ::testing::Values(
        PressCase{"DockNotRunning", [](DesktopWorld& d) { d.world.quit(*d.world.dock().pid()); }, "Editor",
                  "None", "the Dock is not running"},
        PressCase{"TileTitleDiffersInCase", [](DesktopWorld&) {}, "editor", "None",
                  "no Dock tile titled \u201Ceditor\u201D"},
        PressCase{"TileTitleNotText",
                  [](DesktopWorld& d) { d.world.dock().findTile("Editor")->title.emplace(42); }, "Editor",
                  "None", "no Dock tile titled \u201CEditor\u201D"},
        PressCase{"TileWithoutTitle",
                  [](DesktopWorld& d) { d.world.dock().findTile("Editor")->title.reset(); }, "Editor", "None",
                  "no Dock tile titled \u201CEditor\u201D"},
        PressCase{"DecomposedTitleIsTheSameText",
                  [](DesktopWorld& d) { d.world.dock().tile("Cafe\u0301", "com.z.Cafe"); }, "Caf\u00E9",
                  "None", std::nullopt, false, 0.7},
        PressCase{"TileInASecondList",
                  [](DesktopWorld& d) { d.world.dock().tile("Notes", "com.z.Notes").list = 1; }, "Notes",
                  "None", std::nullopt, false, 0.7},
        PressCase{"MenuNeverOpens",
                  [](DesktopWorld& d) { d.world.dock().findTile("Editor")->menuOpens = false; }, "Editor",
                  "None", "the Dock menu for Editor did not open", true, 1.5},
        PressCase{"MenuOpensAtTheLastLook",
                  [](DesktopWorld& d) { d.world.dock().findTile("Editor")->menuDelay = seconds(1.5); },
                  "Editor", "None", std::nullopt, false, 2.0},
        PressCase{"MenuOpensTooLate",
                  [](DesktopWorld& d) { d.world.dock().findTile("Editor")->menuDelay = seconds(1.55); },
                  "Editor", "None", "the Dock menu for Editor did not open", true, 1.5},
        PressCase{"NoOptionsInTheMenu",
                  [](DesktopWorld& d) {
                      d.world.dock().findTile("Editor")->menuItems = {AXValue("Show All Windows"), AXValue(7),
                                                                      AXValue(""), AXValue("Quit")};
                  },
                  "Editor", "None",
                  "menu item \u201COptions\u201D not found; shown: Show All Windows, , Quit", true, 0.2},
        PressCase{"SubmenuNeverOpens",
                  [](DesktopWorld& d) { d.world.dock().findTile("Editor")->optionsOpens = false; }, "Editor",
                  "None", "the Options submenu did not open", true, 1.7},
        PressCase{"EntryMissing",
                  [](DesktopWorld& d) {
                      d.world.dock().findTile("Editor")->optionsLeftOut = {"Desktop on Display 2"};
                  },
                  "Editor", "Desktop on Display 2",
                  "menu item \u201CDesktop on Display 2\u201D not found; shown: Keep in Dock, Open at Login, "
                  "Show in "
                  "Finder, All Desktops, Desktop on Display 1, None",
                  true, 0.4}),
    [](const auto& info) { return info.param.name; });

TEST(DockMenuDriver, EscapeAfterAMenuThatNeverOpenedReachesTheFrontApplication) {
    // Kept as the Dock's own behaviour asks: the Escape is posted even when no menu opened.
    DesktopWorld d;
    d.world.dock().findTile("Editor")->menuOpens = false;
    d.run(DockMenuDriver::press(d.platform(), "Editor", "None"));
    EXPECT_EQ(d.journal({"Escape"}),
              (std::vector<std::string>{"1500 Escape went to the application in front"}));

    DesktopWorld half;
    half.world.dock().findTile("Editor")->optionsOpens = false;
    half.run(DockMenuDriver::press(half.platform(), "Editor", "None"));
    EXPECT_EQ(half.journal({"Escape"}),
              (std::vector<std::string>{"1700 Escape closed the Dock menu of Editor"}));
}

TEST(DockMenuDriver, KeyEventsThatCannotBeCreatedAreSkipped) {
    DesktopWorld d;
    d.world.dock().findTile("Editor")->optionsOpens = false;
    d.world.input().keyEventsFailingNext = 1;
    auto [failure, took] = d.run(DockMenuDriver::press(d.platform(), "Editor", "None"));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, Failure::Kind::menuDidNotOpen);
    EXPECT_EQ(d.journal({"key"}), (std::vector<std::string>{"1700 key up 53 flags 0"}));
}

}  // namespace
}  // namespace ordalux
