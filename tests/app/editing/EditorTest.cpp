#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/editing/EditorFixture.h"
#include "engine/automation/CalendarTriggerMonitor.h"
#include "support/PresetTestSupport.h"

namespace ordalux {
namespace {

using ::testing::ElementsAre;
using Field = Editor::Field;
using editortest::EditorTest;

TEST(SettingsSectionTest, TheSixSectionsInSidebarOrderAndTheirExactNames) {
    std::vector<std::string> rows;
    for (const auto& s : allSettingsSections())
        rows.push_back(std::string(s.rawValue) + "|" + std::string(s.title) + "|" + std::string(s.symbol));
    EXPECT_THAT(rows, ElementsAre("general|General|gearshape", "displays|Displays|display.2",
                                  "shortcuts|Shortcuts|keyboard", "scenes|Scenes|square.3.layers.3d",
                                  "automation|Automation|bolt", "about|About|checkmark.seal"));
    for (const auto& s : allSettingsSections()) EXPECT_EQ(settingsSectionFromRaw(s.rawValue), s.section);
}

TEST_F(EditorTest, TheStoredSectionIsReadExactlyAndWrittenOnlyWhenChosen) {
    struct Case {
        std::optional<std::string> stored;
        SettingsSection expected;
    };
    const std::vector<Case> table{
        {std::nullopt, SettingsSection::general}, {"automation", SettingsSection::automation},
        {"Scenes", SettingsSection::general},     {"scenes ", SettingsSection::general},
        {"", SettingsSection::general},           {"about", SettingsSection::about},
    };
    launch();
    for (const auto& c : table) {
        if (c.stored)
            defaults.set(Editor::selectedSectionKey, *c.stored);
        else
            defaults.remove(Editor::selectedSectionKey);
        Editor fresh(*controller, {.defaults = defaults, .loop = loop});
        EXPECT_EQ(fresh.selectedSection(), c.expected) << c.stored.value_or("(absent)");
        // Reading never writes the key back, not even a bad value.
        if (c.stored)
            EXPECT_EQ(defaults.stored(Editor::selectedSectionKey), DefaultsValue(*c.stored));
        else
            EXPECT_FALSE(defaults.stored(Editor::selectedSectionKey));
    }

    // Every assignment is stored and announced, a repeated one too; the next run starts there.
    Editor chosen(*controller, {.defaults = defaults, .loop = loop});
    std::vector<Field> seen;
    auto connection = chosen.changed.connect([&](Field f) { seen.push_back(f); });
    chosen.setSelectedSection(SettingsSection::automation);
    defaults.set(Editor::selectedSectionKey, std::string("elsewhere"));
    chosen.setSelectedSection(SettingsSection::automation);
    EXPECT_EQ(defaults.stored(Editor::selectedSectionKey), DefaultsValue(std::string("automation")));
    EXPECT_THAT(seen, ElementsAre(Field::selectedSection, Field::selectedSection));
    auto relaunched = defaults.relaunched();
    Editor next(*controller, {.defaults = *relaunched, .loop = loop});
    EXPECT_EQ(next.selectedSection(), SettingsSection::automation);
    // The Layouts window's section is never stored and starts at the desks.
    EXPECT_EQ(next.layoutsSection(), LayoutsSection::desks);
}

TEST_F(EditorTest, TheSceneStateChangeRefreshesOneLoopPassLaterAndOnlyWhileTheModelLives) {
    launch();
    loop.runUntilIdle();
    std::vector<Field> seen;
    auto connection = editor().changed.connect([&](Field f) { seen.push_back(f); });
    controller->scenes().add(sceneNamed("Focus", deskID()));

    notifications.post(ordaluxSceneStateChanged);
    EXPECT_TRUE(editor().scenes().empty());
    EXPECT_TRUE(seen.empty());
    loop.runUntilIdle();
    ASSERT_EQ(editor().scenes().size(), 1u);
    EXPECT_THAT(seen, ElementsAre(Field::layouts, Field::scenes, Field::triggers, Field::currentConfigID,
                                  Field::activeSceneID));
    EXPECT_EQ(editor().currentConfigID(), deskID());

    // A change posted just before an editor goes does nothing once it is gone.
    auto doomed = std::make_unique<Editor>(
        *controller, Editor::Services{.defaults = defaults, .loop = loop, .notifications = &notifications});
    const auto observers = notifications.observerCount(ordaluxSceneStateChanged);
    notifications.post(ordaluxSceneStateChanged);
    doomed.reset();
    EXPECT_EQ(notifications.observerCount(ordaluxSceneStateChanged), observers - 1);
    loop.runUntilIdle();
}

TEST_F(EditorTest, StampingStoresReportsRefreshesAndLogsOrDoesNothingAtAll) {
    launch();
    loop.runUntilIdle();
    // Ten scenes on another desk count in the event's total.
    for (int i = 0; i < 10; ++i)
        controller->scenes().add(sceneNamed("Other " + std::to_string(i), "other-desk"));
    const auto& preset = presettest::catalogPreset("deep-work");
    const std::map<std::string, std::string> assignments{{"Primary app", "com.example.mail"}};

    auto first = editor().stampPreset(preset, assignments);
    auto second = editor().stampPreset(preset, assignments);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->name, "Deep Work");
    EXPECT_EQ(second->name, "Deep Work 2");
    EXPECT_EQ(first->configID, deskID());
    EXPECT_EQ(editor().scenes().size(), 12u);
    EXPECT_EQ(panel.scenes().size(), 2u);
    auto created = events("scene_created");
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[0].properties.at("source"), AnalyticsValue(std::string("preset")));
    EXPECT_EQ(created[0].properties.at("scene_count"), AnalyticsValue(std::int64_t{11}));
    EXPECT_EQ(created[0].properties.at("window_count"), AnalyticsValue(std::int64_t{1}));
    EXPECT_EQ(countLines("preset stamped: deep-work -> Deep Work"), 2u);

    // No assigned application gives no scene: nothing stored, sent, logged or refreshed.
    std::vector<Field> seen;
    auto connection = editor().changed.connect([&](Field f) { seen.push_back(f); });
    EXPECT_FALSE(editor().stampPreset(preset, {}));
    EXPECT_EQ(controller->scenes().allScenes().size(), 12u);
    EXPECT_EQ(events("scene_created").size(), 2u);
    EXPECT_EQ(countLines("preset stamped: "), 2u);
    EXPECT_TRUE(seen.empty());
}

TEST_F(EditorTest, AnAddedSceneIsNamedByTheScenesOfTheDeskOfTheLastRefresh) {
    launch();
    controller->scenes().add(sceneNamed("Work", deskID()));
    controller->scenes().add(sceneNamed("Scene 3", deskID()));
    controller->scenes().add(sceneNamed("Elsewhere", "other-desk"));
    editor().refresh();

    editor().addSceneFromCurrentWindows();
    const auto all = controller->scenes().scenes(deskID());
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all.back().name, "Scene 3");
    EXPECT_EQ(editor().scenes().size(), 4u);
    auto created = events("scene_created");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].properties.at("source"), AnalyticsValue(std::string("layouts")));
}

TEST_F(EditorTest, EachEditRunsItsStepsInOrder) {
    launch();
    loop.runUntilIdle();
    auto scene = sceneNamed("Focus", deskID());
    controller->scenes().add(scene);
    editor().refresh();
    // What the editor sees when it refreshes tells which steps ran before it.
    struct Seen {
        bool hotKeyRegistered;
        std::size_t panelScenes;
        bool monitorRunning;
    };
    std::vector<Seen> refreshes;
    const HotKeyCombo combo{0, HotKeyCombo::controlBit | HotKeyCombo::optionBit};
    auto connection = editor().refreshed.connect([&] {
        refreshes.push_back({!hotKeys->collisions(combo, std::nullopt).empty(), panel.scenes().size(),
                             controller->hasCalendarMonitor() && controller->calendarMonitor().isRunning()});
    });

    editor().setSceneHotKey(scene.id, combo);
    ASSERT_EQ(refreshes.size(), 1u);
    EXPECT_TRUE(refreshes[0].hotKeyRegistered);
    EXPECT_EQ(refreshes[0].panelScenes, 1u);
    EXPECT_EQ(controller->scenes().scene(scene.id)->hotKey, combo);

    // A rule edit refreshes the snapshot only.
    const auto lastAction = panel.lastAction();
    editor().setRule(AppRule{"com.example.mail", true, false});
    EXPECT_EQ(refreshes.size(), 2u);
    EXPECT_TRUE(controller->rules().rule("com.example.mail").ignored);

    // A trigger edit starts the calendar monitor before the snapshot is taken, and stops it again.
    TriggerDraft draft = editor().newTrigger();
    draft.calendar = true;
    draft.leadMinutes = 2;
    editor().addTrigger(draft);
    ASSERT_EQ(refreshes.size(), 3u);
    EXPECT_TRUE(refreshes[2].monitorRunning);
    ASSERT_EQ(editor().triggers().size(), 1u);
    const Uuid triggerID = editor().triggers()[0].id;
    editor().setTriggerEnabled(triggerID, false);
    EXPECT_FALSE(refreshes[3].monitorRunning);
    editor().removeTrigger(triggerID);
    EXPECT_TRUE(editor().triggers().empty());

    // A desk action's hot key writes the preference and registers again, without a refresh.
    const auto before = refreshes.size();
    const HotKeyCombo undo{6, HotKeyCombo::commandBit | HotKeyCombo::controlBit};
    EXPECT_TRUE(editor().setDeskHotKey(DeskAction::undo, undo).empty());
    EXPECT_EQ(prefs.undoHotKey(), undo);
    EXPECT_THAT(hotKeys->collisions(undo, std::nullopt), ElementsAre("Undo last restore"));
    EXPECT_EQ(refreshes.size(), before);

    // Deleting the scene drops its hot key, refreshes the panel and then the snapshot.
    editor().removeScene(scene.id);
    EXPECT_FALSE(refreshes.back().hotKeyRegistered);
    EXPECT_EQ(refreshes.back().panelScenes, 0u);
    EXPECT_EQ(panel.lastAction(), lastAction);
}

}  // namespace
}  // namespace ordalux
