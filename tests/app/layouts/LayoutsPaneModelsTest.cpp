// The texts and lists of the Desks, Scenes and Rules panes and of the preset gallery, from plain
// data; and the preset environment over the installed applications.

#include <gtest/gtest.h>

#include "app/layouts/DesksPaneModel.h"
#include "app/layouts/PresetEnvironment.h"
#include "app/layouts/PresetGallery.h"
#include "app/layouts/RulesPaneModel.h"
#include "app/layouts/ScenesPaneModel.h"
#include "core/async/ManualMainLoop.h"
#include "core/presets/PresetCatalog.h"
#include "core/store/AppRuleStore.h"
#include "platform/sim/SimWorld.h"
#include "support/PersistTestSupport.h"
#include "support/TestDataHome.h"

namespace ordalux {
namespace {

WindowRecord paneWindow(const std::string& bundleID, const std::string& appName,
                        const std::string& title = "") {
    return WindowRecord{appName, bundleID, title, "D-1", Rect::make(10, 10, 400, 300), 0};
}

Layout paneLayout(const std::string& configID, std::vector<WindowRecord> windows) {
    Layout layout = persisttest::sampleLayout(configID, "Desk setup", 0);
    layout.windows = std::move(windows);
    return layout;
}

std::vector<std::string> chipNames(const DesksPaneModel::AppChips& chips) {
    std::vector<std::string> names;
    for (const auto& w : chips.chips) names.push_back(w.appName);
    return names;
}

TEST(DesksPaneTest, AppChipsNameEachApplicationOnceAndSumUpTheRest) {
    // Five windows of one application and one of another: two chips, named by the first record.
    Layout two = paneLayout(
        "c1", {paneWindow("com.z", "zed first"), paneWindow("com.z", "Zed later"), paneWindow("com.z", "Zed"),
               paneWindow("com.z", "Zed"), paneWindow("com.z", "Zed"), paneWindow("com.a", "Alpha")});
    EXPECT_EQ(chipNames(DesksPaneModel::appChips(two)), (std::vector<std::string>{"Alpha", "zed first"}));
    EXPECT_FALSE(DesksPaneModel::appChips(two).overflow);

    auto apps = [](int n) {
        std::vector<WindowRecord> windows;
        for (int i = 0; i < n; ++i)
            windows.push_back(
                paneWindow("com.app" + std::to_string(i), std::string(1, static_cast<char>('a' + i))));
        return windows;
    };
    const auto eleven = DesksPaneModel::appChips(paneLayout("c1", apps(11)));
    EXPECT_EQ(eleven.chips.size(), 8u);
    EXPECT_EQ(eleven.overflow, "+3 more");
    const auto eight = DesksPaneModel::appChips(paneLayout("c1", apps(8)));
    EXPECT_EQ(eight.chips.size(), 8u);
    EXPECT_FALSE(eight.overflow);
}

TEST(DesksPaneTest, HeaderCountsAndRename) {
    DisplayInfo a = persisttest::sampleDisplay("A"), b = persisttest::sampleDisplay("B");
    a.name = "Studio Display";
    b.name = "Built-in";
    EXPECT_EQ(DesksPaneModel::displayLine({a, b}), "Studio Display + Built-in · 2 displays");
    EXPECT_EQ(DesksPaneModel::displayLine({}), " · 0 displays");
    EXPECT_EQ(DesksPaneModel::displaySymbols({}), 1u);
    EXPECT_EQ(DesksPaneModel::displaySymbols({a, b}), 2u);

    const std::vector<Layout> layouts{paneLayout("c2", {}), paneLayout("c1", {paneWindow("com.a", "A")}),
                                      paneLayout("c3", {})};
    EXPECT_EQ(DesksPaneModel::currentLayout(layouts, "c1"), &layouts[1]);
    EXPECT_EQ(DesksPaneModel::windowCount(DesksPaneModel::currentLayout(layouts, "c1")), "1 windows");
    EXPECT_EQ(DesksPaneModel::windowCount(DesksPaneModel::currentLayout(layouts, "c9")), "0 windows");
    const auto others = DesksPaneModel::otherDesks(layouts, "c1");
    ASSERT_EQ(others.size(), 2u);
    EXPECT_EQ(others[1].configID, "c3");
    EXPECT_EQ(
        DesksPaneModel::otherDeskSubtitle(layouts[1], [](Date) { return std::string("12 Jan 2025, 09:41"); }),
        "1 windows · last seen 12 Jan 2025, 09:41");
    EXPECT_TRUE(DesksPaneModel::forgetAsksFirst("c1", "c1"));
    EXPECT_FALSE(DesksPaneModel::forgetAsksFirst("c2", "c1"));

    struct Case {
        std::string typed;
        std::optional<std::string> stored;
    };
    const std::vector<Case> cases{
        {"  Home  ", "Home"},
        {"\n\t Office \n", "Office"},
        {"   \n ", std::nullopt},
        {std::string(40, 'x'), std::string(30, 'x')},
        // User-perceived characters, not bytes: 31 flags keep 30.
        {[] {
             std::string s;
             for (int i = 0; i < 31; ++i) s += "\U0001F1E9\U0001F1EA";
             return s;
         }(),
         [] {
             std::string s;
             for (int i = 0; i < 30; ++i) s += "\U0001F1E9\U0001F1EA";
             return s;
         }()},
    };
    for (const Case& c : cases) EXPECT_EQ(DesksPaneModel::renamed(c.typed), c.stored) << c.typed;
}

TEST(DesksPaneTest, TheFixedSentencesReadAsTheySay) {
    // The note on what a layout captures names the desktop's parts: tests/app/editing/DesktopWordsTest.cpp.
    const std::pair<const char*, const char*> cases[] = {
        {DesksPaneModel::noLayoutText,
         "No layout learned yet — arrange your windows and Ordalux remembers them."},
        {DeskCanvas::ghostCaption, "opens on apply"},
        {DeskCanvas::noDisplaysText, "No displays detected"},
        {PresetGallery::gapSheetPrompt, "Pick apps for these roles."},
    };
    for (const auto& [text, expected] : cases) EXPECT_STREQ(text, expected);
}

TEST(DeskCanvasTest, SixSketchesPerDisplayAndTheRestBehind) {
    DisplayInfo main = persisttest::sampleDisplay("D-1");
    std::vector<WindowRecord> windows;
    for (int i = 1; i <= 9; ++i)
        windows.push_back(paneWindow("com.w" + std::to_string(i), "App", "t" + std::to_string(i)));
    windows[7].title = "";  // the eighth goes by its application's name
    // A window off every display counts toward the first display.
    const auto visible = DeskCanvas::visibleWindows({main}, windows);
    ASSERT_EQ(visible.size(), 6u);
    EXPECT_EQ(visible.back().first, 0u) << "the first window is drawn last, on top";
    EXPECT_EQ(visible.front().first, 5u);
    EXPECT_EQ(DeskCanvas::hiddenCount(main, {main}, windows), 3u);
    EXPECT_EQ(DeskCanvas::hiddenBadge(3), "+3 behind");
    EXPECT_EQ(DeskCanvas::hiddenNames(main, {main}, windows), "Behind: t7, App, t9");
    windows.resize(6);
    EXPECT_EQ(DeskCanvas::hiddenCount(main, {main}, windows), 0u);
    EXPECT_EQ(DeskCanvas::hiddenNames(main, {main}, windows), "");

    WindowRecord outside = paneWindow("com.far", "Far", "far");
    outside.frame = Rect::make(-5000, -5000, 100, 100);
    EXPECT_EQ(DeskCanvas::displayOf(outside, {main}), "D-1");
    EXPECT_EQ(DeskCanvas::displayOf(outside, {}), "");
    EXPECT_EQ(DeskCanvas::sketchLabel(outside, false), "far");
    EXPECT_EQ(DeskCanvas::sketchLabel(outside, true), "Far");
    EXPECT_EQ(DeskCanvas::accessibilityLabel(1, 1), "1 windows across 1 display");
    EXPECT_EQ(DeskCanvas::accessibilityLabel(5, 2), "5 windows across 2 displays");
}

TEST(ScenesPaneTest, SummarySelectionAndDots) {
    SceneRecord scene = persisttest::sampleScene("Focus");
    scene.layout.windows = {paneWindow("com.a", "A"), paneWindow("com.b", "B"), paneWindow("com.c", "C")};
    auto runningExcept = [](std::string missing) {
        return [missing](const std::string& id) { return id != missing; };
    };
    EXPECT_EQ(ScenesPaneModel::summary(scene, runningExcept("com.b")),
              "3 windows · 1 open on apply · tap Edit to rearrange, or apply as is");
    EXPECT_EQ(ScenesPaneModel::summary(scene, runningExcept("")),
              "3 windows · tap Edit to rearrange, or apply as is");
    scene.layout.windows.resize(1);
    EXPECT_EQ(ScenesPaneModel::summary(scene, runningExcept("com.a")),
              "1 windows · 1 open on apply · tap Edit to rearrange, or apply as is");

    const SceneRecord a = persisttest::sampleScene("A", "c1"), b = persisttest::sampleScene("B", "c2"),
                      c = persisttest::sampleScene("C", "c1");
    const auto desk = ScenesPaneModel::deskScenes({a, b, c}, "c1");
    ASSERT_EQ(desk.size(), 2u);
    EXPECT_EQ(ScenesPaneModel::selected(desk, c.id)->name, "C");
    EXPECT_EQ(ScenesPaneModel::selected(desk, b.id)->name, "A")
        << "another desk's scene falls back to the first";
    EXPECT_FALSE(ScenesPaneModel::selected({}, a.id));
    EXPECT_EQ(ScenesPaneModel::title(std::nullopt), "Scenes");
    EXPECT_EQ(ScenesPaneModel::subtitle("Home", {}), "Home · ");
    EXPECT_FALSE(ScenesPaneModel::showsDots(301, 300));
    EXPECT_TRUE(ScenesPaneModel::showsDots(301.5, 300));
    EXPECT_FALSE(ScenesPaneModel::offersGaps(a));
}

TEST(RulesPaneTest, KnownAppsAndTheirRules) {
    const std::vector<Layout> layouts{
        paneLayout("c1", {paneWindow("com.term", "Terminal"), paneWindow("com.mail", "mail")}),
        paneLayout("c2", {paneWindow("com.term", "Terminal 2"), paneWindow("com.Term", "Beta")}),
    };
    const auto known = RulesPaneModel::knownApps(layouts);
    EXPECT_EQ(known, (std::vector<AppChoice>{
                         {"com.Term", "Beta"}, {"com.mail", "mail"}, {"com.term", "Terminal 2"}}));
    EXPECT_TRUE(RulesPaneModel::knownApps({}).empty());

    std::map<std::string, AppRule> rules{{"com.term", {"com.term", true, true}},
                                         {"com.mail", {"com.mail", false, false}},
                                         {"com.gone", {"com.gone", true, false}}};
    auto lookup = [&](const std::string& id) {
        auto it = rules.find(id);
        return it == rules.end() ? AppRule{id, false, false} : it->second;
    };
    EXPECT_EQ(RulesPaneModel::appsWithRules(known, lookup),
              (std::vector<AppChoice>{{"com.term", "Terminal 2"}}));
    EXPECT_EQ(RulesPaneModel::statusLine(rules["com.term"]),
              "Left alone — Ordalux never moves its windows · Size comes back with every restore");
    EXPECT_EQ(RulesPaneModel::statusLine({"x", false, true}), "Size comes back with every restore");
    EXPECT_EQ(RulesPaneModel::withFlag({"x", false, true}, RulesPaneModel::RuleFlag::ignored, true),
              (AppRule{"x", true, true}));
    EXPECT_EQ(RulesPaneModel::withFlag({"x", true, true}, RulesPaneModel::RuleFlag::ignored, false),
              (AppRule{"x", false, true}));
}

TEST(ScenesPaneTest, TheEditButtonAndTheGapsMenuNameWhatTheyDo) {
    EXPECT_EQ(ScenesPaneModel::editTitle(false), "Edit");
    EXPECT_EQ(ScenesPaneModel::editTitle(true), "Done");
    // The menu lists the gutters in their stored order, so an item's place is its gutter.
    std::vector<std::string> gaps;
    for (const PresetGutter gutter : allPresetGutters) gaps.push_back(ScenesPaneModel::gutterTitle(gutter));
    EXPECT_EQ(gaps, (std::vector<std::string>{"None", "Minimal", "Big"}));
    EXPECT_STREQ(ScenesPaneModel::emptyText,
                 "No scenes on this desk yet. Pick a preset above, or start from your current windows.");
}

TEST(RulesPaneTest, EachFlagHasItsMenuItemAndSwitchAndReadsItsOwnField) {
    struct Case {
        AppRule rule;
        bool ignored;
        bool restoreSize;
    };
    const Case cases[] = {
        {{"x", false, false}, false, false},
        {{"x", true, false}, true, false},
        {{"x", false, true}, false, true},
        {{"x", true, true}, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RulesPaneModel::hasFlag(c.rule, RulesPaneModel::RuleFlag::ignored), c.ignored);
        EXPECT_EQ(RulesPaneModel::hasFlag(c.rule, RulesPaneModel::RuleFlag::restoreSize), c.restoreSize);
    }
    std::vector<std::string> titles;
    for (const auto& flag : RulesPaneModel::flagTitles)
        titles.push_back(std::string(flag.menuTitle) + "|" + flag.switchTitle);
    EXPECT_EQ(titles, (std::vector<std::string>{"Skip this app in restores|Skip",
                                                "Always restore its size|Restore size"}));
    EXPECT_EQ(RulesPaneModel::flagTitles[0].flag, RulesPaneModel::RuleFlag::ignored);
    EXPECT_EQ(RulesPaneModel::flagTitles[1].flag, RulesPaneModel::RuleFlag::restoreSize);
}

TEST(RulesPaneTest, EditsWriteTheWholeRuleAndKeepTheOtherFlag) {
    testsupport::TestDataHome home;
    {
        AppRuleStore store;
        RulesPaneModel::set(store, "com.term", RulesPaneModel::RuleFlag::restoreSize, true);
        RulesPaneModel::set(store, "com.term", RulesPaneModel::RuleFlag::ignored, true);
        RulesPaneModel::set(store, "com.mail", RulesPaneModel::RuleFlag::ignored, true);
        RulesPaneModel::remove(store, "com.mail");
    }
    // What the next run (and its restores) reads from rules.json.
    AppRuleStore reloaded;
    EXPECT_EQ(reloaded.allRules(),
              (std::vector<AppRule>{{"com.term", true, true}, {"com.mail", false, false}}));
}

TEST(PresetGalleryTest, DualPresetsNeedASecondDisplay) {
    EXPECT_EQ(PresetGallery::visiblePresets(PresetCatalog::all(), 0).size(), 7u);
    EXPECT_EQ(PresetGallery::visiblePresets(PresetCatalog::all(), 1).size(), 7u);
    EXPECT_EQ(PresetGallery::visiblePresets(PresetCatalog::all(), 2).size(), 10u);
}

TEST(PresetGalleryTest, ContinueNeedsEveryRequiredRoleAndNoApplicationTwice) {
    const PresetSlot required1{"Editor", {}, Rect::make(0, 0, 1, 1), false, 0, std::nullopt};
    const PresetSlot required2{"Docs", {}, Rect::make(0, 0, 1, 1), false, 0, std::nullopt};
    const PresetSlot optional{"Chat", {}, Rect::make(0, 0, 1, 1), true, 0, std::nullopt};
    const std::vector<PresetSlot> gaps{required1, required2, optional};
    using Picks = std::map<std::string, std::string>;
    struct Case {
        const char* name;
        Picks picks;
        bool filled;
    };
    const std::vector<Case> cases{
        {"nothing chosen", {}, false},
        {"one required role open", {{"Editor", "code"}}, false},
        {"chosen back to none", {{"Editor", "code"}, {"Docs", ""}}, false},
        {"both required", {{"Editor", "code"}, {"Docs", "firefox"}}, true},
        {"optional skipped", {{"Editor", "code"}, {"Docs", "firefox"}, {"Chat", ""}}, true},
        {"same app twice", {{"Editor", "code"}, {"Docs", "code"}}, false},
        {"optional repeats a required pick",
         {{"Editor", "code"}, {"Docs", "firefox"}, {"Chat", "code"}},
         false},
    };
    for (const Case& c : cases) EXPECT_EQ(PresetGallery::requiredFilled(gaps, c.picks), c.filled) << c.name;

    EXPECT_EQ(PresetGallery::finishPicks({{"Notes", "obsidian"}}, {{"Editor", "code"}, {"Chat", ""}}),
              (Picks{{"Notes", "obsidian"}, {"Editor", "code"}}));
    EXPECT_EQ(PresetGallery::selectableApps({{"code", "Code"}, {"obsidian", "Obsidian"}, {"xterm", "XTerm"}},
                                            PresetGallery::excluded({{"Notes", "obsidian"}})),
              (std::vector<AppChoice>{{"code", "Code"}, {"xterm", "XTerm"}}));
    EXPECT_EQ(PresetGallery::noChoiceTitle(required1), "Choose an app…");
    EXPECT_EQ(PresetGallery::noChoiceTitle(optional), "Skip");
    EXPECT_EQ(PresetGallery::thumbnailTile(
                  PresetSlot{"R", {}, Rect::make(0.6, 0.5, 0.4, 0.5), false, 0, std::nullopt}, {116, 66}),
              Rect::make(0.6 * 116 + 1, 34, 0.4 * 116 - 2, 31));
}

TEST(PresetEnvironmentTest, AnswersFromTheInstalledApplicationsAndTheRunningOnes) {
    ManualMainLoop loop;
    SimWorld world{loop};
    world.installed("firefox", "Firefox", "/usr/share/applications/firefox.desktop");
    world.installed("org.gnome.Terminal", "terminal", "/usr/share/applications/org.gnome.Terminal.desktop");
    world.installed("helper", "Helper", "/usr/share/applications/helper.desktop").noDisplay = true;
    world.installed("ordalux", "Ordalux", "/usr/share/applications/ordalux.desktop");
    world.app("com.portable", "Portable");
    world.uninstall("com.portable");  // running, but without an entry
    world.app("com.agent", "Agent").accessory();
    world.uninstall("com.agent");
    PresetEnvironment env(world.installedApplications(), world.workspace());

    EXPECT_TRUE(env.substitutions().empty());
    world.settings.defaultWebBrowser = "firefox";
    EXPECT_EQ(env.substitutions(), (std::map<std::string, std::string>{{"$defaultBrowser", "firefox"}}));
    world.settings.defaultWebBrowser = "uninstalled";
    EXPECT_TRUE(env.substitutions().empty());

    EXPECT_TRUE(env.isInstalled("firefox"));
    EXPECT_FALSE(env.isInstalled("helper"));
    EXPECT_EQ(env.appName("firefox"), "Firefox");
    EXPECT_EQ(env.appName("missing.id"), "missing.id");
    EXPECT_EQ(env.installedRegularApps(),
              (std::vector<AppChoice>{
                  {"firefox", "Firefox"}, {"com.portable", "Portable"}, {"org.gnome.Terminal", "terminal"}}));

    // A preset resolves through it: the terminal role finds the Linux entry after the others.
    world.settings.defaultWebBrowser = "firefox";
    const ScenePreset& devDesk = PresetCatalog::all()[2];
    ASSERT_EQ(devDesk.id, "dev-desk");
    const auto pick = PresetGallery::pick(devDesk, env);
    EXPECT_EQ(pick.resolution.assignments,
              (std::map<std::string, std::string>{{"Docs", "firefox"}, {"Terminal", "org.gnome.Terminal"}}));
    EXPECT_TRUE(pick.needsGapSheet);
    EXPECT_EQ(PresetGallery::previewLabel(devDesk, devDesk.slots[2], env), "terminal");
    EXPECT_EQ(PresetGallery::previewLabel(devDesk, devDesk.slots[0], env), "— (you'll pick)");
}

// The gap sheet's applications never hold this program started without a desktop entry, whatever
// the desktop calls its process and whether it shows in the task bar or not.
TEST(PresetEnvironmentTest, NeverOffersThisProgramsProcessHoweverTheDesktopNamesIt) {
    for (const char* runningAs : {"Ordalux", "ordalux", "com.example.Ordalux"})
        for (bool inTaskbar : {true, false}) {
            ManualMainLoop loop;
            SimWorld world{loop};
            world.installed("firefox", "Firefox", "/usr/share/applications/firefox.desktop");
            auto own = world.ownApp(runningAs, "Ordalux");
            if (!inTaskbar) own.accessory();
            world.uninstall(runningAs);  // started without an entry of its own
            world.settings.ownApplicationID = "ordalux";
            PresetEnvironment env(world.installedApplications(), world.workspace());
            EXPECT_EQ(env.installedRegularApps(), (std::vector<AppChoice>{{"firefox", "Firefox"}}))
                << runningAs << (inTaskbar ? " in the task bar" : "");
        }
}

}  // namespace
}  // namespace ordalux
