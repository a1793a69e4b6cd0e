#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/spaces/DesktopMovePlanner.h"
#include "core/spaces/DesktopMoveReport.h"
#include "core/spaces/DesktopResolution.h"
#include "core/spaces/SpaceNavigation.h"
#include "support/SpacesTestSupport.h"

namespace ordalux {
namespace {

SpaceInfo sp(std::string display, std::int64_t index, std::string uuid, bool current = false) {
    return SpaceInfo{std::move(display), index, std::move(uuid), index * 10, current};
}

DisplayInfo display(std::string uuid, std::string name, Rect frame, bool builtin = false) {
    DisplayInfo d;
    d.uuid = std::move(uuid);
    d.name = std::move(name);
    d.frame = frame;
    d.isBuiltin = builtin;
    return d;
}

TEST(DesktopResolution, ResolvesLiveSpacesAndListsMissingOnes) {
    const std::vector<SpaceInfo> live{sp("D-A", 1, "UA1", true), sp("D-A", 2, "UA2"), sp("D-B", 1, "UA2")};
    const auto result =
        DesktopResolution::resolve({{"Com.X.Editor", "UA2"}, {"com.y", "GONE"}, {"com.z", "ua1"}}, live);
    EXPECT_EQ(result.resolved, (std::map<std::string, SpaceInfo>{{"Com.X.Editor", sp("D-A", 2, "UA2")}}));
    EXPECT_EQ(result.missing, (std::map<std::string, std::string>{{"com.y", "GONE"}, {"com.z", "ua1"}}));

    EXPECT_EQ(DesktopResolution::resolve({}, live), DesktopResolution::Result{});
    EXPECT_EQ(DesktopResolution::resolve({{"a", "U"}}, {}).missing.size(), 1u);
}

struct LabelCase {
    std::string name;
    SpaceInfo space;
    std::vector<DisplayInfo> displays;
    std::string expected;
};

void PrintTo(const LabelCase& c, std::ostream* os) {
    *os << "Desktop \"" << c.name << "\" labelled \"" << c.expected << "\"";
}

class DesktopLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(DesktopLabel, Names) {
    EXPECT_EQ(DesktopResolution::label(GetParam().space, GetParam().displays), GetParam().expected);
}

const DisplayInfo builtin = display("D-A", "Built-in Retina Display", Rect::make(0, 0, 1512, 982), true);
const DisplayInfo studio = display("D-B", "Studio Display", Rect::make(1512, -200, 2560, 1440));
const DisplayInfo studioAtOrigin = display("D-B", "Studio Display", Rect::make(0, 0, 2560, 1440));
const DisplayInfo builtinAside =
    display("D-A", "Built-in Retina Display", Rect::make(-1512, 0, 1512, 982), true);
const DisplayInfo other = display("D-C", "LG", Rect::make(-1920, 0, 1920, 1080));

INSTANTIATE_TEST_SUITE_P(
    Table, DesktopLabel,
    ::testing::Values(
        LabelCase{"OneDisplay", sp("D-A", 3, "U"), {builtin}, "Desktop 3"},
        LabelCase{"NoDisplays", sp("Main", 2, "U"), {}, "Desktop 2"},
        LabelCase{"ByUUID", sp("D-B", 2, "U"), {builtin, studio}, "Desktop 2 (Studio Display)"},
        LabelCase{"UnknownDisplay", sp("D-Z", 3, "U"), {builtin, studio}, "Desktop 3 (other display)"},
        LabelCase{"UUIDComparedExactly", sp("d-b", 1, "U"), {builtin, studio}, "Desktop 1 (other display)"},
        LabelCase{"MainIsTheDisplayAtTheOrigin",
                  sp("Main", 1, "U"),
                  {builtinAside, studioAtOrigin},
                  "Desktop 1 (Studio Display)"},
        LabelCase{"MainFallsBackToBuiltIn",
                  sp("Main", 1, "U"),
                  {other, builtinAside},
                  "Desktop 1 (Built-in Retina Display)"},
        LabelCase{"MainOtherwiseItself", sp("Main", 4, "U"), {other, studio}, "Desktop 4 (Main)"}),
    [](const auto& info) { return info.param.name; });

TEST(SpaceNavigation, StepsFromTheDisplaysCurrentSpace) {
    const std::vector<SpaceInfo> spaces{sp("D-A", 1, "A1"), sp("D-A", 2, "A2", true), sp("D-A", 3, "A3"),
                                        sp("D-A", 4, "A4"), sp("D-B", 1, "B1"),       sp("D-B", 2, "B2")};
    EXPECT_EQ(SpaceNavigation::steps(sp("D-A", 4, "A4"), spaces), 2);
    EXPECT_EQ(SpaceNavigation::steps(sp("D-A", 1, "A1"), spaces), -1);
    EXPECT_EQ(SpaceNavigation::steps(sp("D-A", 2, "A2"), spaces), 0);
    EXPECT_EQ(SpaceNavigation::steps(sp("D-A", 7, "NOT-LISTED"), spaces),
              5);  // the target need not be listed
    EXPECT_EQ(SpaceNavigation::steps(sp("D-B", 2, "B2"), spaces), std::nullopt);
    EXPECT_EQ(SpaceNavigation::steps(sp("D-C", 1, "C1"), spaces), std::nullopt);

    EXPECT_EQ(SpaceNavigation::stepsToUUID("A3", spaces), 1);
    EXPECT_EQ(SpaceNavigation::stepsToUUID("B1", spaces), std::nullopt);
    EXPECT_EQ(SpaceNavigation::stepsToUUID("a3", spaces), std::nullopt);
}

TEST(DesktopMovePlanner, PinsBoundAppsAndGroupsTheRestInWorkingOrder) {
    const SpaceInfo a2 = sp("D-A", 2, "UA2");
    const SpaceInfo a3 = sp("D-A", 3, "UA3");
    const SpaceInfo b1 = sp("D-B", 1, "UB1");
    const SpaceInfo main1 = sp("Main", 1, "UM1");
    const std::map<std::string, SpaceInfo> resolved{
        {"com.z.zed", a3},    {"com.b.bee", a3}, {"Com.A.Ay", a3},     {"org.m", main1},
        {"com.x.Editor", a2}, {"com.y.why", b1}, {"com.p.Pinned", a2}, {"com.q.pinnedtarget", b1},
    };
    const Bindings bindings{{"com.p.pinned", "SOMEWHERE"}, {"COM.Q.PinnedTarget", "UB1"}};

    const DesktopMovePlanner::Plan plan = DesktopMovePlanner::plan(resolved, bindings);
    EXPECT_EQ(plan.pinned, (std::vector<std::string>{"com.p.Pinned", "com.q.pinnedtarget"}));
    EXPECT_EQ(plan.groups, (std::vector<DesktopMoveGroup>{{a2, {"com.x.Editor"}},
                                                          {a3, {"Com.A.Ay", "com.b.bee", "com.z.zed"}},
                                                          {b1, {"com.y.why"}},
                                                          {main1, {"org.m"}}}));

    EXPECT_EQ(DesktopMovePlanner::plan({}, bindings), DesktopMovePlanner::Plan{});
}

TEST(DesktopMovePlanner, GroupsAreKeyedByUUIDAndSortStably) {
    // Two Spaces listed with the same display and index keep the order their first
    // application gives them.
    const SpaceInfo first{"D-A", 1, "U-2", 0, false};
    const SpaceInfo second{"D-A", 1, "U-1", 0, false};
    const auto plan = DesktopMovePlanner::plan({{"a", first}, {"b", second}, {"c", first}}, {});
    EXPECT_EQ(plan.groups, (std::vector<DesktopMoveGroup>{{first, {"a", "c"}}, {second, {"b"}}}));
}

TEST(DesktopMovePlanner, BindingsThatClashAfterLowerCasingCountOnce) {
    const SpaceInfo a1 = sp("D-A", 1, "UA1");
    const auto plan =
        DesktopMovePlanner::plan({{"Com.X", a1}, {"com.y", a1}}, {{"COM.X", "U1"}, {"com.x", "U2"}});
    EXPECT_EQ(plan.pinned, (std::vector<std::string>{"Com.X"}));
    EXPECT_EQ(plan.groups, (std::vector<DesktopMoveGroup>{{a1, {"com.y"}}}));
}

// "Already pinned" compares bundle identifiers like every other comparison of them: by
// canonical equivalence, whichever side is composed and whichever decomposed.
TEST(DesktopMovePlanner, PinnedBindingsMatchByCanonicalEquivalence) {
    const SpaceInfo a1 = sp("D-A", 1, "UA1");
    const std::string composed = "com.example.caf\xC3\xA9";     // é as one character
    const std::string decomposed = "com.example.cafe\xCC\x81";  // e and a combining accent
    const std::string upperDecomposed = "COM.Example.CAFE\xCC\x81";
    for (const auto& [scene, binding] : std::vector<std::pair<std::string, std::string>>{
             {composed, decomposed}, {decomposed, composed}, {upperDecomposed, composed}}) {
        const auto plan = DesktopMovePlanner::plan({{scene, a1}, {"com.other", a1}}, {{binding, "U1"}});
        EXPECT_EQ(plan.pinned, std::vector<std::string>{scene}) << scene;
        EXPECT_EQ(plan.groups, (std::vector<DesktopMoveGroup>{{a1, {"com.other"}}})) << scene;
    }
}

TEST(DesktopMovePlanner, DockDisplayCandidates) {
    using V = std::vector<std::int64_t>;
    EXPECT_EQ(DesktopMovePlanner::dockDisplayCandidates(0, 1), V{1});
    EXPECT_EQ(DesktopMovePlanner::dockDisplayCandidates(1, 3), (V{2, 1, 3}));
    EXPECT_EQ(DesktopMovePlanner::dockDisplayCandidates(2, 3), (V{3, 1, 2}));
    EXPECT_EQ(DesktopMovePlanner::dockDisplayCandidates(0, 0), V{1});
    EXPECT_EQ(DesktopMovePlanner::dockDisplayCandidates(3, 2), (V{4, 1, 2}));
    EXPECT_EQ(DesktopMovePlanner::dockDisplayCandidates(0, 2), (V{1, 2}));
}

TEST(DesktopMoveOutcome, RawValuesRoundTripExactly) {
    const std::vector<std::pair<DesktopMoveOutcome, std::string>> all{
        {DesktopMoveOutcome::moved, "moved"},
        {DesktopMoveOutcome::rolledBack, "rolled_back"},
        {DesktopMoveOutcome::unreachableDesktop, "unreachable_desktop"},
        {DesktopMoveOutcome::dockRefused, "dock_refused"},
        {DesktopMoveOutcome::noHotkeyPath, "no_hotkey_path"},
        {DesktopMoveOutcome::noWindow, "no_window"},
        {DesktopMoveOutcome::skippedPinned, "skipped_pinned"},
        {DesktopMoveOutcome::stageManager, "stage_manager"}};
    for (const auto& [outcome, raw] : all) {
        EXPECT_EQ(toString(outcome), raw);
        EXPECT_EQ(desktopMoveOutcomeFromString(raw), outcome);
    }
    EXPECT_EQ(desktopMoveOutcomeFromString("Moved"), std::nullopt);
    EXPECT_EQ(desktopMoveOutcomeFromString(""), std::nullopt);
    EXPECT_EQ(desktopMoveOutcomeFromString("rolledBack"), std::nullopt);
}

}  // namespace
}  // namespace ordalux
