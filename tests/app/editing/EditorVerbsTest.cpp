// The editor's verbs on the real controller, without any window: what each edit stores and
// which follow-up steps it runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/editing/EditorFixture.h"
#include "app/layouts/SceneStudioModel.h"
#include "engine/automation/CalendarTriggerMonitor.h"

namespace ordalux {
namespace {

using editortest::EditorTest;

constexpr const char* focusSceneID = "6F0C2B1E-3D4A-4C5B-9E8F-1A2B3C4D5E6F";
constexpr const char* callsSceneID = "7A1D3C2F-4E5B-4D6C-8F9A-2B3C4D5E6F70";

class EditorVerbsTest : public EditorTest {
  public:
    // Launched, with the scenes Focus and Calls on the learned desk, in the snapshot.
    void launchWithTwoScenes() {
        launch();
        addScene("Focus", Rect::make(0, 0, 800, 600), focusSceneID);
        addScene("Calls", Rect::make(0, 0, 800, 600), callsSceneID);
        editor().refresh();
    }
    std::optional<SceneRecord> stored(const char* id) {
        return controller->scenes().scene(*Uuid::fromString(id));
    }
    static Uuid idOf(const char* id) { return *Uuid::fromString(id); }
};

TEST_F(EditorVerbsTest, ADeskRenameStoresTheTrimmedNameOrNothing) {
    launch();
    const std::string configID = editor().currentConfigID();
    struct Case {
        const char* typed;
        bool renamed;
        std::string stored;
    };
    const Case cases[] = {
        {"  Home \n", true, "Home"},
        {"   ", false, "Home"},  // only blanks: nothing stored
        {"A name that is much longer than thirty characters", true, "A name that is much longer tha"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(editor().renameCurrentDesk(c.typed), c.renamed);
        EXPECT_EQ(controller->layouts().deskName(configID), c.stored);
        EXPECT_EQ(editor().currentDeskName(), c.stored);
    }
}

TEST_F(EditorVerbsTest, ForgettingADeskRemovesItsLayoutAndTakesTheSnapshot) {
    launch();
    ASSERT_EQ(editor().layouts().size(), 1u);
    int refreshes = 0;
    auto connection = editor().refreshed.connect([&] { ++refreshes; });
    editor().forgetDesk(editor().currentConfigID());
    EXPECT_TRUE(controller->layouts().allLayouts().empty());
    EXPECT_TRUE(editor().layouts().empty());
    EXPECT_EQ(refreshes, 1);
}

TEST_F(EditorVerbsTest, TheSettleDelayGoesToThePreferenceAndTheWatcher) {
    launch();
    EXPECT_EQ(editor().settleDelay(), 1.5);
    editor().setSettleDelay(2.0);
    EXPECT_EQ(defaults.stored("displaySettleSeconds"), DefaultsValue(2.0));
    EXPECT_EQ(controller->displayWatcher()->settleSeconds, 2.0);
    EXPECT_EQ(editor().settleDelay(), 2.0);
}

TEST_F(EditorVerbsTest, ASceneRenameIsTrimmedAndCutToThirtyCharactersAndNothingIsWrittenForNoChange) {
    struct Case {
        std::string typed;
        std::string stored;
    };
    const std::string tea = "Tea 🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵";
    const Case cases[] = {
        {"   Deep work   ", "Deep work"},
        {"\nCalls\t", "Calls"},
        {std::string(40, 'x'), std::string(30, 'x')},
        {"Tea 🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵🍵", tea},
        {"    ", tea},  // blank: unchanged
        {tea, tea},     // the same name: nothing written
    };
    launchWithTwoScenes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto before = controller->scenes().scene(idOf(focusSceneID));
        editor().renameScene(idOf(focusSceneID), c.typed);
        EXPECT_EQ(stored(focusSceneID)->name, c.stored);
        if (c.stored == before->name) {
            EXPECT_EQ(stored(focusSceneID), before);
        }
    }
    EXPECT_EQ(stored(callsSceneID)->name, "Calls");
}

TEST_F(EditorVerbsTest, ASceneOptionWritesOnlyItsFieldAndDeletingRemovesOnlyThatScene) {
    using Option = Editor::SceneOption;
    struct Case {
        Option option;
        bool opens, hides, closes;
    };
    const Case cases[] = {{Option::hidesOtherApps, false, true, false},
                          {Option::opensMissingApps, true, true, false},
                          {Option::closesOtherApps, true, true, true}};
    launchWithTwoScenes();
    for (const Case& c : cases) {
        editor().setSceneOption(idOf(focusSceneID), c.option, true);
        const auto scene = *stored(focusSceneID);
        EXPECT_EQ(scene.opensMissingApps, c.opens);
        EXPECT_EQ(scene.hidesOtherApps, c.hides);
        EXPECT_EQ(scene.closesOtherApps, c.closes);
        EXPECT_EQ(scene.name, "Focus");
        // What the switches read back is the option's own field.
        EXPECT_EQ(Editor::sceneOption(scene, Option::opensMissingApps), c.opens);
        EXPECT_EQ(Editor::sceneOption(scene, Option::hidesOtherApps), c.hides);
        EXPECT_EQ(Editor::sceneOption(scene, Option::closesOtherApps), c.closes);
    }
    // Both windows list the options in this order, with these titles.
    std::vector<std::string> titles;
    for (const auto& option : Editor::sceneOptions) titles.push_back(option.title);
    EXPECT_THAT(titles, ::testing::ElementsAre("Open missing apps", "Hide other apps", "Close other apps"));
    EXPECT_EQ(Editor::sceneOptions[0].option, Option::opensMissingApps);
    EXPECT_EQ(Editor::sceneOptions[1].option, Option::hidesOtherApps);
    EXPECT_EQ(Editor::sceneOptions[2].option, Option::closesOtherApps);
    EXPECT_FALSE(stored(callsSceneID)->hidesOtherApps);
    editor().removeScene(idOf(focusSceneID));
    EXPECT_FALSE(stored(focusSceneID));
    EXPECT_TRUE(stored(callsSceneID));
    EXPECT_EQ(editor().scenes().size(), 1u);
}

TEST_F(EditorVerbsTest, ASceneHotKeyStoresTheWholeRecordAndIsRegisteredUnderTheScenesID) {
    launchWithTwoScenes();
    // An edit made elsewhere and taken into the snapshot is kept.
    SceneRecord changed = *stored(focusSceneID);
    changed.hidesOtherApps = true;
    controller->scenes().update(changed);
    editor().refresh();

    const HotKeyCombo combo{18, HotKeyCombo::controlBit | HotKeyCombo::optionBit};
    editor().setSceneHotKey(idOf(focusSceneID), combo);
    EXPECT_EQ(stored(focusSceneID)->hotKey, combo);
    EXPECT_TRUE(stored(focusSceneID)->hidesOtherApps);
    EXPECT_EQ(hotKeys->combo(std::string("scene:") + focusSceneID), combo);
    EXPECT_EQ(editor().hotKeyStatus(*stored(focusSceneID)).shown, combo);

    // A scene gone meanwhile is not written back.
    controller->scenes().remove(idOf(callsSceneID));
    editor().setSceneHotKey(idOf(callsSceneID), combo);
    EXPECT_FALSE(stored(callsSceneID));
}

TEST_F(EditorVerbsTest, ADeskHotKeyShowsWhatReallyWorksAndClearingUnregistersIt) {
    constexpr std::uint32_t shiftOption = HotKeyCombo::shiftBit | HotKeyCombo::optionBit;
    const HotKeyCombo taken{2, HotKeyCombo::controlBit | HotKeyCombo::shiftBit};
    systemKeys.setTaken(taken.keyCode, taken.modifiers);
    launch();

    // A combination another desk action holds is stored and names that action.
    const HotKeyCombo shiftOptionS{1, shiftOption};
    editor().setDeskHotKey(DeskAction::restore, shiftOptionS);
    EXPECT_EQ(prefs.restoreHotKey(), shiftOptionS);
    EXPECT_EQ(editor().hotKeyStatus(DeskAction::restore).shown, shiftOptionS);
    EXPECT_EQ(editor().hotKeyStatus(DeskAction::restore).collision, std::optional<std::string>("Stash"));

    // Another program holds the combination: the key that really works is shown, and why.
    editor().setDeskHotKey(DeskAction::undo, taken);
    EXPECT_EQ(editor().hotKeyStatus(DeskAction::undo).shown, std::nullopt);
    EXPECT_EQ(editor().hotKeyStatus(DeskAction::undo).takenElsewhere, taken);
    editor().setDeskHotKey(DeskAction::restore, taken);
    EXPECT_EQ(editor().hotKeyStatus(DeskAction::restore).shown, shiftOptionS);
    EXPECT_EQ(editor().hotKeyStatus(DeskAction::restore).takenElsewhere, taken);

    // Clearing stores nothing and the key no longer works.
    editor().setDeskHotKey(DeskAction::restore, std::nullopt);
    EXPECT_EQ(prefs.restoreHotKey(), std::nullopt);
    EXPECT_EQ(hotKeys->combo("restore"), std::nullopt);
    EXPECT_EQ(editor().hotKeyStatus(DeskAction::restore).shown, std::nullopt);
}

TEST_F(EditorVerbsTest, ANewTriggerIsNineEveryDayForTheFirstSceneAndNeedsAScene) {
    launch();
    EXPECT_EQ(editor().newTrigger().sceneID, std::nullopt);
    editor().addTrigger(editor().newTrigger());
    EXPECT_TRUE(controller->triggers().all().empty());

    addScene("Focus", Rect::make(0, 0, 800, 600), focusSceneID);
    editor().refresh();
    const TriggerDraft draft = editor().newTrigger();
    EXPECT_EQ(draft, (TriggerDraft{.calendar = false,
                                   .sceneID = idOf(focusSceneID),
                                   .hour = 9,
                                   .minute = 0,
                                   .weekdays = {},
                                   .leadMinutes = 5}));
    editor().addTrigger(draft);
    ASSERT_EQ(controller->triggers().all().size(), 1u);
    const TriggerRecord added = controller->triggers().all().front();
    EXPECT_EQ(added.kind, TriggerKind::time(9, 0));
    EXPECT_EQ(added.kind.description(), "At 9:00 every day");
    EXPECT_TRUE(added.enabled);
    EXPECT_EQ(added.sceneID, idOf(focusSceneID));
    EXPECT_EQ(editor().triggerTitle(added), "Focus");
    EXPECT_EQ(calendars.requestCount(), 0);  // a time trigger asks nothing

    // The sheet offers every scene of every desk, titled with its desk's name ("Desk setup" for
    // a desk without a learned layout).
    controller->scenes().add(sceneNamed("Away", "other-desk"));
    editor().refresh();
    EXPECT_THAT(editor().triggerScenes(),
                ::testing::ElementsAre(
                    TriggerSceneChoice{idOf(focusSceneID), "Focus — " + editor().currentDeskName()},
                    TriggerSceneChoice{editor().scenes().back().id, "Away — Desk setup"}));

    controller->scenes().remove(idOf(focusSceneID));
    EXPECT_EQ(editor().triggerTitle(added), "Missing scene");
}

TEST_F(EditorVerbsTest, AddTriggerWithoutAnySceneShowsTheScenesSectionInsteadOfTheSheet) {
    launch();
    editor().setSelectedSection(SettingsSection::automation);
    EXPECT_FALSE(editor().addTriggerOrShowScenes());
    EXPECT_EQ(editor().selectedSection(), SettingsSection::scenes);
    EXPECT_EQ(defaults.stored(Editor::selectedSectionKey), DefaultsValue(std::string("scenes")));
    EXPECT_TRUE(controller->triggers().all().empty());

    // A scene of any desk will do: the sheet may open, and the section stays.
    controller->scenes().add(sceneNamed("Elsewhere", "other-desk"));
    editor().refresh();
    editor().setSelectedSection(SettingsSection::automation);
    std::vector<Editor::Field> seen;
    auto connection = editor().changed.connect([&](Editor::Field f) { seen.push_back(f); });
    EXPECT_TRUE(editor().addTriggerOrShowScenes());
    EXPECT_EQ(editor().selectedSection(), SettingsSection::automation);
    EXPECT_EQ(defaults.stored(Editor::selectedSectionKey), DefaultsValue(std::string("automation")));
    EXPECT_TRUE(seen.empty());
}

TEST_F(EditorVerbsTest, ACalendarTriggerNeverAskedAboutAsksAfterItIsStoredAndRemovingStopsTheMonitor) {
    launchWithTwoScenes();
    TriggerDraft draft = editor().newTrigger();
    draft.calendar = true;
    draft.leadMinutes = 30;
    editor().addTrigger(draft);
    ASSERT_EQ(controller->triggers().all().size(), 1u);
    const TriggerRecord added = controller->triggers().all().front();
    EXPECT_EQ(added.kind, TriggerKind::calendarVideo(30));
    EXPECT_EQ(calendars.requestCount(), 1);
    EXPECT_TRUE(controller->calendarMonitor().isRunning());

    editor().setTriggerEnabled(added.id, false);
    EXPECT_FALSE(controller->triggers().all().front().enabled);
    EXPECT_FALSE(controller->calendarMonitor().isRunning());
    editor().setTriggerEnabled(added.id, true);
    EXPECT_TRUE(controller->calendarMonitor().isRunning());
    editor().removeTrigger(added.id);
    EXPECT_TRUE(controller->triggers().all().empty());
    EXPECT_FALSE(controller->calendarMonitor().isRunning());
}

TEST_F(EditorVerbsTest, ARuleIsStoredWholeAndReadFromTheStore) {
    launch();
    editor().setRule(AppRule{"com.example.mail", true, false});
    EXPECT_TRUE(controller->rules().rule("com.example.mail").ignored);
    EXPECT_EQ(editor().rule("com.example.mail"), (AppRule{"com.example.mail", true, false}));
    editor().setRule(AppRule{"com.example.mail", false, false});
    EXPECT_EQ(controller->rules().rule("com.example.mail"), (AppRule{"com.example.mail", false, false}));
}

TEST_F(EditorVerbsTest, StudioDoneStoresTheEditsOnceAndNothingForASceneDeletedMeanwhile) {
    launchWithTwoScenes();
    int refreshes = 0;
    auto connection = editor().refreshed.connect([&] { ++refreshes; });
    auto studio = editor().openStudio(*stored(focusSceneID), false, "");
    ASSERT_FALSE(studio->boxes().empty());
    studio->removeBox(studio->boxes().front().id);
    EXPECT_EQ(stored(focusSceneID)->layout.windows.size(), 1u);  // nothing before Done

    EXPECT_EQ(editor().saveStudio(*studio), SceneStudioModel::SaveResult{});
    EXPECT_TRUE(stored(focusSceneID)->layout.windows.empty());
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(countLines("scene edited: "), 1u);

    auto again = editor().openStudio(*stored(callsSceneID), false, "");
    controller->scenes().remove(idOf(callsSceneID));
    EXPECT_EQ(editor().saveStudio(*again).outcome, SceneStudioModel::SaveResult::Outcome::sceneGone);
    EXPECT_FALSE(stored(callsSceneID));
    EXPECT_EQ(refreshes, 2);
}

// A display frame near the end of the numbers, as a hand-edited file may hold it: an application
// added there is refused, and Done stores the session's other edits instead of losing them all.
TEST_F(EditorVerbsTest, StudioDoneKeepsTheSessionsEditsWhenAnAddWasRefused) {
    launch();
    editor().addSceneFromCurrentWindows();
    SceneRecord scene = controller->scenes().allScenes().front();
    ASSERT_EQ(scene.layout.windows.size(), 2u);
    scene.layout.displays.front().frame = Rect::make(1.7e308, 0, 1.7e308, 900);
    scene.layout.displays.front().visibleFrame = scene.layout.displays.front().frame;
    ASSERT_TRUE(controller->scenes().update(scene));
    editor().refresh();

    auto studio = editor().openStudio(*controller->scenes().scene(scene.id), false, "");
    studio->removeBox(studio->boxes().back().id);
    EXPECT_FALSE(studio->addApp("com.apple.finder", "Finder"));
    EXPECT_EQ(studio->boxes().size(), 1u);

    EXPECT_EQ(editor().saveStudio(*studio).outcome, SceneStudioModel::SaveResult::Outcome::stored);
    const auto saved = controller->scenes().scene(scene.id);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->layout.windows.size(), 1u);
    EXPECT_EQ(saved->layout.windows.front().bundleID, scene.layout.windows.front().bundleID);
    EXPECT_EQ(countLines("scene store: "), 0u);
}

TEST_F(EditorVerbsTest, ThePanesTextsFollowTheProgram) {
    launch();
    EXPECT_EQ(Editor::usageLine(1, 23456, 2), "1 scene switches \u00b7 23456 stashes \u00b7 2 desks");
    EXPECT_EQ(Editor::versionLine("1.4.2"), "Ordalux 1.4.2");
    EXPECT_EQ(editor().usageSentence(), "So far, Ordalux has put back 0 windows across 0 restores.");
    controller->usage().record(UsageEvent::restore(12345));
    EXPECT_EQ(editor().usageSentence(), "So far, Ordalux has put back 12345 windows across 1 restores.");

    EXPECT_EQ(editor().stashStatus(),
              "Nothing stashed right now. Press the shortcut to tuck the current desk away.");
    ASSERT_TRUE(controller->toggleStash());
    EXPECT_EQ(editor().stashStatus(), "A desk is stashed right now — press the shortcut to bring it back.");

    EXPECT_EQ(editor().triggerFootnote(),
              "Create a scene first — a trigger can only apply a scene you already saved. Add trigger "
              "takes you there.");
    addScene("Focus", Rect::make(0, 0, 800, 600), focusSceneID);
    editor().refresh();
    EXPECT_EQ(editor().triggerFootnote(),
              "A trigger only applies scenes you saved, and the panel notes it so you know it happened.");

    // The calendar notice: a calendar trigger, even a disabled one, without full access.
    EXPECT_FALSE(editor().needsCalendarAccess(CalendarAuthorization::denied));
    controller->triggers().add(
        TriggerRecord{Uuid::random(), idOf(focusSceneID), TriggerKind::calendarVideo(5), false});
    editor().refresh();
    EXPECT_TRUE(editor().needsCalendarAccess(CalendarAuthorization::denied));
    EXPECT_TRUE(editor().needsCalendarAccess(CalendarAuthorization::notDetermined));
    EXPECT_FALSE(editor().needsCalendarAccess(CalendarAuthorization::fullAccess));
}

}  // namespace
}  // namespace ordalux
