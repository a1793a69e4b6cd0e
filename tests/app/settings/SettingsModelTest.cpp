#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/controller/ControllerTestFixture.h"
#include "app/settings/EditChains.h"
#include "app/settings/SettingsModel.h"
#include "engine/automation/CalendarTriggerMonitor.h"
#include "support/PresetTestSupport.h"

namespace ordalux {
namespace {

using ::testing::ElementsAre;
using Field = SettingsModel::Field;

// The controller on a simulated desk with the real settings model.
class SettingsModelTest : public controllertest::AppControllerTest {
  public:
    SettingsModelTest() {
        makeSettingsModel = [this](AppController& owner) -> std::unique_ptr<SettingsModelHook> {
            return std::make_unique<SettingsModel>(
                owner,
                SettingsModel::Services{.defaults = defaults, .loop = loop, .notifications = &notifications});
        };
    }
    SettingsModel& model() { return *static_cast<SettingsModel*>(controller->settingsModel()); }
    std::string deskID() { return controller->displayWatcher()->configID(); }
    SceneRecord sceneNamed(const std::string& name, const std::string& configID) {
        SceneRecord scene;
        scene.id = Uuid::random();
        scene.name = name;
        scene.configID = configID;
        return scene;
    }
};

TEST(SettingsSectionTest, TheSixSectionsInSidebarOrderAndTheirExactNames) {
    std::vector<std::string> rows;
    for (const auto& s : allSettingsSections())
        rows.push_back(std::string(s.rawValue) + "|" + std::string(s.title) + "|" + std::string(s.symbol));
    EXPECT_THAT(rows, ElementsAre("general|General|gearshape", "displays|Displays|display.2",
                                  "shortcuts|Shortcuts|keyboard", "scenes|Scenes|square.3.layers.3d",
                                  "automation|Automation|bolt", "about|About|checkmark.seal"));
    for (const auto& s : allSettingsSections()) EXPECT_EQ(settingsSectionFromRaw(s.rawValue), s.section);
}

TEST_F(SettingsModelTest, TheStoredSectionIsReadExactlyAndWrittenOnlyWhenChosen) {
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
            defaults.set(SettingsModel::selectedSectionKey, *c.stored);
        else
            defaults.remove(SettingsModel::selectedSectionKey);
        SettingsModel fresh(*controller, {.defaults = defaults, .loop = loop});
        EXPECT_EQ(fresh.selectedSection(), c.expected) << c.stored.value_or("(absent)");
        // Reading never writes the key back, not even a bad value.
        if (c.stored)
            EXPECT_EQ(defaults.stored(SettingsModel::selectedSectionKey), DefaultsValue(*c.stored));
        else
            EXPECT_FALSE(defaults.stored(SettingsModel::selectedSectionKey));
    }

    // Every assignment is stored and announced, a repeated one too; the next run starts there.
    SettingsModel chosen(*controller, {.defaults = defaults, .loop = loop});
    std::vector<Field> seen;
    auto connection = chosen.changed.connect([&](Field f) { seen.push_back(f); });
    chosen.setSelectedSection(SettingsSection::automation);
    defaults.set(SettingsModel::selectedSectionKey, std::string("elsewhere"));
    chosen.setSelectedSection(SettingsSection::automation);
    EXPECT_EQ(defaults.stored(SettingsModel::selectedSectionKey), DefaultsValue(std::string("automation")));
    EXPECT_THAT(seen, ElementsAre(Field::selectedSection, Field::selectedSection));
    auto relaunched = defaults.relaunched();
    SettingsModel next(*controller, {.defaults = *relaunched, .loop = loop});
    EXPECT_EQ(next.selectedSection(), SettingsSection::automation);
    // The Layouts window's section is never stored and starts at the desks.
    EXPECT_EQ(next.layoutsSection(), LayoutsSection::desks);
}

TEST_F(SettingsModelTest, TheSceneStateChangeRefreshesOneLoopPassLaterAndOnlyWhileTheModelLives) {
    launch();
    loop.runUntilIdle();
    std::vector<Field> seen;
    auto connection = model().changed.connect([&](Field f) { seen.push_back(f); });
    controller->scenes().add(sceneNamed("Focus", deskID()));

    notifications.post(ordaluxSceneStateChanged);
    EXPECT_TRUE(model().scenes().empty());
    EXPECT_TRUE(seen.empty());
    loop.runUntilIdle();
    ASSERT_EQ(model().scenes().size(), 1u);
    EXPECT_THAT(seen, ElementsAre(Field::layouts, Field::scenes, Field::triggers, Field::currentConfigID,
                                  Field::activeSceneID));
    EXPECT_EQ(model().currentConfigID(), deskID());

    // A change posted just before a model goes does nothing once it is gone.
    auto doomed = std::make_unique<SettingsModel>(
        *controller,
        SettingsModel::Services{.defaults = defaults, .loop = loop, .notifications = &notifications});
    const auto observers = notifications.observerCount(ordaluxSceneStateChanged);
    notifications.post(ordaluxSceneStateChanged);
    doomed.reset();
    EXPECT_EQ(notifications.observerCount(ordaluxSceneStateChanged), observers - 1);
    loop.runUntilIdle();
}

TEST_F(SettingsModelTest, StampingStoresReportsRefreshesAndLogsOrDoesNothingAtAll) {
    launch();
    loop.runUntilIdle();
    // Ten scenes on another desk count in the event's total.
    for (int i = 0; i < 10; ++i)
        controller->scenes().add(sceneNamed("Other " + std::to_string(i), "other-desk"));
    const auto& preset = presettest::catalogPreset("deep-work");
    const std::map<std::string, std::string> assignments{{"Primary app", "com.example.mail"}};

    auto first = model().stampPreset(preset, assignments);
    auto second = model().stampPreset(preset, assignments);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->name, "Deep Work");
    EXPECT_EQ(second->name, "Deep Work 2");
    EXPECT_EQ(first->configID, deskID());
    EXPECT_EQ(model().scenes().size(), 12u);
    EXPECT_EQ(panel.scenes().size(), 2u);
    auto created = events("scene_created");
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[0].properties.at("source"), AnalyticsValue(std::string("preset")));
    EXPECT_EQ(created[0].properties.at("scene_count"), AnalyticsValue(std::int64_t{11}));
    EXPECT_EQ(created[0].properties.at("window_count"), AnalyticsValue(std::int64_t{1}));
    EXPECT_EQ(countLines("preset stamped: deep-work -> Deep Work"), 2u);

    // No assigned application gives no scene: nothing stored, sent, logged or refreshed.
    std::vector<Field> seen;
    auto connection = model().changed.connect([&](Field f) { seen.push_back(f); });
    EXPECT_FALSE(model().stampPreset(preset, {}));
    EXPECT_EQ(controller->scenes().allScenes().size(), 12u);
    EXPECT_EQ(events("scene_created").size(), 2u);
    EXPECT_EQ(countLines("preset stamped: "), 2u);
    EXPECT_TRUE(seen.empty());
}

TEST_F(SettingsModelTest, AnAddedSceneIsNamedByTheScenesOfTheDeskOfTheLastRefresh) {
    launch();
    controller->scenes().add(sceneNamed("Work", deskID()));
    controller->scenes().add(sceneNamed("Scene 3", deskID()));
    controller->scenes().add(sceneNamed("Elsewhere", "other-desk"));
    model().refresh();

    model().addSceneFromCurrentWindows();
    const auto all = controller->scenes().scenes(deskID());
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all.back().name, "Scene 3");
    EXPECT_EQ(model().scenes().size(), 4u);
    auto created = events("scene_created");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].properties.at("source"), AnalyticsValue(std::string("layouts")));
}

TEST_F(SettingsModelTest, EachEditChainRunsItsStepsInOrder) {
    launch();
    loop.runUntilIdle();
    // What the model sees when it refreshes tells which steps ran before it.
    struct Seen {
        bool hotKeyRegistered;
        std::size_t panelScenes;
        bool monitorRunning;
    };
    std::vector<Seen> refreshes;
    const HotKeyCombo combo{0, HotKeyCombo::controlBit | HotKeyCombo::optionBit};
    auto connection = model().refreshed.connect([&] {
        refreshes.push_back({!hotKeys->collisions(combo, std::nullopt).empty(), panel.scenes().size(),
                             controller->hasCalendarMonitor() && controller->calendarMonitor().isRunning()});
    });
    EditChains chains(*controller);

    auto scene = sceneNamed("Focus", deskID());
    controller->scenes().add(scene);
    scene.hotKey = combo;
    chains.updateScene(scene);
    ASSERT_EQ(refreshes.size(), 1u);
    EXPECT_TRUE(refreshes[0].hotKeyRegistered);
    EXPECT_EQ(refreshes[0].panelScenes, 1u);

    // A rule edit refreshes the model only.
    const auto lastAction = panel.lastAction();
    chains.setRule(AppRule{"com.example.mail", true, false});
    EXPECT_EQ(refreshes.size(), 2u);
    EXPECT_TRUE(controller->rules().rule("com.example.mail").ignored);

    // A trigger edit starts the calendar monitor before the model refreshes, and stops it again.
    TriggerRecord trigger{Uuid::random(), scene.id, TriggerKind::calendarVideo(2), true};
    chains.addTrigger(trigger);
    ASSERT_EQ(refreshes.size(), 3u);
    EXPECT_TRUE(refreshes[2].monitorRunning);
    EXPECT_EQ(model().triggers().size(), 1u);
    trigger.enabled = false;
    chains.updateTrigger(trigger);
    EXPECT_FALSE(refreshes[3].monitorRunning);
    chains.removeTrigger(trigger.id);
    EXPECT_TRUE(model().triggers().empty());

    // A desk action's hot key writes the preference and registers again, without a refresh.
    const auto before = refreshes.size();
    const HotKeyCombo undo{6, HotKeyCombo::commandBit | HotKeyCombo::controlBit};
    EXPECT_TRUE(chains.setDeskHotKey(DeskAction::undo, undo).empty());
    EXPECT_EQ(prefs.undoHotKey(), undo);
    EXPECT_THAT(hotKeys->collisions(undo, std::nullopt), ElementsAre("Undo last restore"));
    EXPECT_EQ(refreshes.size(), before);

    // Deleting the scene drops its hot key, refreshes the panel and then the model.
    chains.removeScene(scene.id);
    EXPECT_FALSE(refreshes.back().hotKeyRegistered);
    EXPECT_EQ(refreshes.back().panelScenes, 0u);
    EXPECT_EQ(panel.lastAction(), lastAction);
}

}  // namespace
}  // namespace ordalux
