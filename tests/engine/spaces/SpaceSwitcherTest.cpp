#include <gtest/gtest.h>

#include <functional>

#include "engine/spaces/SpaceSwitcher.h"
#include "support/DesktopTestSupport.h"

namespace ordalux {
namespace {

using desktoptest::DesktopWorld;
using desktoptest::Dict;

const SpaceInfo ub3{"D-B", 3, "UB3", 5, false};
const SpaceInfo ua1{"D-A", 1, "UA1", 1, true};

ScreenInfo screenOf(DesktopWorld& d, const std::string& name) {
    for (const ScreenInfo& s : d.world.displays().screens())
        if (s.localizedName == name) return s;
    return {};
}

TEST(SpaceSwitcher, WarpsOntoTheDisplayPressesTheArrowsAndPutsThePointerBack) {
    DesktopWorld d;
    auto [failure, took] = d.run(SpaceSwitcher::go(d.platform(), d.skyLight, ub3, screenOf(d, "Studio")));
    EXPECT_EQ(failure, std::nullopt);
    EXPECT_EQ(took, seconds(2.65));  // 0.25 + 2 × 1.2, arrived at the first check
    EXPECT_EQ(d.journal(), (std::vector<std::string>{
                               "0 warp 2720,720", "0 associate mouse",                              //
                               "250 key down 124 flags 0xa40000", "250 key up 124 flags 0xa40000",  //
                               "550 D-B shows Desktop 2",                                           //
                               "1450 key down 124 flags 0xa40000", "1450 key up 124 flags 0xa40000",
                               "1750 D-B shows Desktop 3",  //
                               "2650 warp 300,400", "2650 associate mouse"}));
    EXPECT_EQ(d.desktopLines(), (std::vector<std::string>{"Studio: 2 step(s) right to Desktop 3"}));
}

TEST(SpaceSwitcher, ThreeStepsLeftAndAnArrivalAtTheThirdCheck) {
    DesktopWorld d;
    d.world.spaces().setDisplay({"D-B", {{"UB1", 3}, {"UB2", 4}, {"UB3", 5}, {"UB4", 6}}, 3});
    d.world.spaces().switchLatency = seconds(1.6);  // the last step lands 0.4 s after its wait
    auto [failure, took] = d.run(
        SpaceSwitcher::go(d.platform(), d.skyLight, {"D-B", 1, "UB1", 3, false}, screenOf(d, "Studio")));
    EXPECT_EQ(failure, std::nullopt);
    EXPECT_EQ(took, seconds(0.25 + 3 * 1.2 + 0.4));
    EXPECT_EQ(d.journal({"key down"}),
              (std::vector<std::string>{"250 key down 123 flags 0xa40000", "1450 key down 123 flags 0xa40000",
                                        "2650 key down 123 flags 0xa40000"}));
    EXPECT_EQ(d.journal({"warp"}).back(), "4250 warp 300,400");
    EXPECT_EQ(d.desktopLines(), (std::vector<std::string>{"Studio: 3 step(s) left to Desktop 1"}));
}

TEST(SpaceSwitcher, ATargetAlreadyShownTouchesNothing) {
    DesktopWorld d;
    d.world.preferences().clearJournal();
    auto [failure, took] = d.run(SpaceSwitcher::go(d.platform(), d.skyLight, ua1, screenOf(d, "Built-in")));
    EXPECT_EQ(failure, std::nullopt);
    EXPECT_EQ(took, Duration{0});
    EXPECT_TRUE(d.world.desktopJournal().empty());
    EXPECT_TRUE(d.world.preferences().journal().empty());
    EXPECT_TRUE(d.desktopLines().empty());
}

struct SwitchCase {
    std::string name;
    std::function<void(DesktopWorld&)> setUp;
    std::optional<std::string> failure;
    double took = 0;
    bool pointerMoved = false;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class SpaceSwitcherCases : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SpaceSwitcherCases, EndsAsTheWorldAllows) {
    const SwitchCase& c = GetParam();
    DesktopWorld d;
    c.setUp(d);
    auto [failure, took] = d.run(SpaceSwitcher::go(d.platform(), d.skyLight, ub3, screenOf(d, "Studio")));
    EXPECT_EQ(failure ? std::optional(failure->description()) : std::nullopt, c.failure);
    EXPECT_EQ(took, seconds(c.took));
    std::vector<std::string> warps = d.journal({"warp"});
    if (c.pointerMoved) {
        ASSERT_FALSE(warps.empty());
        EXPECT_EQ(warps.front(), "0 warp 2720,720");
        EXPECT_EQ(d.world.input().pointer, (Point{300, 400}));
    } else {
        EXPECT_TRUE(warps.empty());
        EXPECT_TRUE(d.journal({"key"}).empty());
    }
}

const std::string shortcutsOff =
    "the Move left/right a space shortcuts are off in System Settings \u2192 Keyboard \u2192 Keyboard "
    "Shortcuts "
    "\u2192 Mission Control";

void shortcuts(DesktopWorld& d, PropertyList value) {
    d.world.preferences().store("com.apple.symbolichotkeys", "AppleSymbolicHotKeys", std::move(value));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpaceSwitcherCases,
    ::testing::Values(
        SwitchCase{
            "DisplayWithoutCurrentSpace",
            [](DesktopWorld& d) {
                d.world.spaces().setDisplay({"D-B", {{"UB1", 3}, {"UB2", 4}, {"UB3", 5}}, std::nullopt});
            },
            "the display has no current Desktop"},
        SwitchCase{"NoLiveSpaces",
                   [](DesktopWorld& d) {
                       d.world.privateSpaces().setAvailability({false, true, true});
                   },
                   "the display has no current Desktop"},
        SwitchCase{"EmptySpacesList", [](DesktopWorld& d) { d.world.spaces().clear(); },
                   "the display has no current Desktop"},
        SwitchCase{"MoveLeftOffAlsoStopsAMoveRight",
                   [](DesktopWorld& d) {
                       shortcuts(d, Dict{{"79", Dict{{"enabled", false}}}, {"81", Dict{{"enabled", true}}}});
                   },
                   shortcutsOff},
        SwitchCase{"EnabledThatIsNotABooleanCountsAsOn",
                   [](DesktopWorld& d) {
                       shortcuts(d, Dict{{"79", Dict{{"enabled", 0}}}, {"81", Dict{}}});
                   },
                   std::nullopt, 2.65, true},
        SwitchCase{"ShortcutsValueOfAnotherType", [](DesktopWorld& d) { shortcuts(d, PropertyList("off")); },
                   std::nullopt, 2.65, true},
        SwitchCase{"KeysSwallowed", [](DesktopWorld& d) { d.world.spaces().swallowsShortcuts = true; },
                   "pressed the arrows but the display is on Desktop 1 instead of Desktop 3", 4.65, true},
        SwitchCase{"StopsShortOfTheTarget",
                   [](DesktopWorld& d) {
                       d.world.afterDelay(seconds(1.0),
                                          [](SimWorld& w) { w.spaces().swallowsShortcuts = true; });
                   },
                   "pressed the arrows but the display is on Desktop 2 instead of Desktop 3", 4.65, true},
        SwitchCase{"DisplayLosesItsCurrentSpace",
                   [](DesktopWorld& d) {
                       d.world.spaces().swallowsShortcuts = true;
                       d.world.afterDelay(seconds(3), [](SimWorld& w) {
                           w.spaces().setDisplay({"D-B", {{"UB1", 3}, {"UB2", 4}, {"UB3", 5}}, std::nullopt});
                       });
                   },
                   "pressed the arrows but the display is on an unknown Desktop instead of Desktop 3", 4.65,
                   true}),
    [](const auto& info) { return info.param.name; });

TEST(SpaceSwitcher, APointerThatCannotBeReadIsNotPutBack) {
    DesktopWorld d;
    d.world.input().pointerEventFails = true;
    auto [failure, took] = d.run(SpaceSwitcher::go(d.platform(), d.skyLight, ub3, screenOf(d, "Studio")));
    EXPECT_EQ(failure, std::nullopt);
    EXPECT_EQ(d.journal({"warp", "associate"}),
              (std::vector<std::string>{"0 warp 2720,720", "0 associate mouse"}));
}

TEST(SpaceSwitcher, ShortcutPreferencesAreReadWithoutSynchronising) {
    DesktopWorld d;
    shortcuts(d, Dict{{"81", Dict{{"enabled", false}}}});
    EXPECT_FALSE(SpaceSwitcher::hotkeysEnabled(d.world.preferences()));
    // Changed by the system since: the next read shows it all the same.
    shortcuts(d, Dict{});
    EXPECT_TRUE(SpaceSwitcher::hotkeysEnabled(d.world.preferences()));
    EXPECT_EQ(d.world.preferences().synchronizeCount("com.apple.symbolichotkeys"), 0u);
}

TEST(SpaceSwitcher, CentreOfAScreenWithoutANumberIsTheOrigin) {
    DesktopWorld d;
    ScreenInfo screen = screenOf(d, "Studio");
    EXPECT_EQ(SpaceSwitcher::centre(d.world, screen), (Point{2720, 720}));
    screen.screenNumber = ScreenInfo::DeviceValue(std::string("2"));
    EXPECT_EQ(SpaceSwitcher::centre(d.world, screen), (Point{0, 0}));
}

}  // namespace
}  // namespace ordalux
