#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/automation/TriggerCountdownController.h"
#include "app/controller/ControllerTestFixture.h"
#include "engine/automation/CalendarTriggerMonitor.h"
#include "engine/automation/TimeTriggerScheduler.h"
#include "support/SceneTestSupport.h"

namespace ordalux {
namespace {

using Follow = AppController::CalendarFollow;

constexpr const char* focusID = "5A1E0000-0000-4000-8000-000000000002";
const Rect sceneFrame = Rect::make(0, 0, 1000, 1000);
const Rect learnedFrame = Rect::make(100, 100, 800, 600);

// A running program with a scene "Focus" and one calendar trigger five minutes before meetings.
class AppControllerTriggersTest : public controllertest::AppControllerTest {
  public:
    SceneRecord focus;
    TriggerRecord meetingTrigger;
    std::uint64_t meetingHandle = 0;

    void launchWithTrigger(bool countdown) {
        prefs.setTriggerCountdown(countdown);
        calendars.setAuthorizationStatus(CalendarStore::fullAccess);
        launch();
        focus = addScene("Focus", sceneFrame, focusID);
        meetingTrigger = TriggerRecord{Uuid::random(), focus.id, TriggerKind::calendarVideo(5), true};
        controller->triggers().add(meetingTrigger);
    }
    // A meeting with a video link `away` from now; the monitor's first poll fires it when it
    // lies within the lead time.
    void meetingIn(Duration away) {
        CalendarEvent event;
        event.identifier = "E1";
        event.title = "Standup";
        event.notes = "https://acme.zoom.us/j/1";
        event.start = loop.wallNow() + std::chrono::duration_cast<std::chrono::seconds>(away);
        event.end = event.start + std::chrono::minutes(30);
        meetingHandle = calendars.add(event);
    }
    void fireMeeting(Duration away = std::chrono::minutes(4)) {
        meetingIn(away);
        controller->calendarMonitor().start();
        loop.runUntilIdle();
    }
    // The calendar changes: the meeting moves (to `away` from now) or is cancelled.
    void moveMeeting(Duration away) {
        calendars.event(meetingHandle).start =
            loop.wallNow() + std::chrono::duration_cast<std::chrono::seconds>(away);
        calendars.notifyChanged();
        loop.runUntilIdle();
    }
    void cancelMeeting() {
        calendars.event(meetingHandle).cancelled = true;
        calendars.notifyChanged();
        loop.runUntilIdle();
    }
    Rect mailFrame() { return world.window(mailWindow).frame; }
    bool cardShowing() { return controller->triggerCountdown()->isShowing(); }
    std::size_t followUpLines(const std::string& text) { return countLines("calendar follow-up: " + text); }
};

TEST_F(AppControllerTriggersTest, AMeetingCountsDownAppliesItsSceneStagedAndTakesTheBaseline) {
    launchWithTrigger(true);
    fireMeeting();

    EXPECT_EQ(countLines("calendar trigger fired for “Standup”"), 1u);
    ASSERT_TRUE(controller->calendarFollow().has_value());
    EXPECT_EQ(controller->calendarFollow()->stage, Follow::Stage{Follow::Countdown{}});
    EXPECT_EQ(controller->calendarFollow()->sceneID, focus.id);
    EXPECT_TRUE(cardShowing());
    EXPECT_EQ(
        controller->triggerCountdown()->model()->announcement().detail.find("Focus") != std::string::npos,
        true);
    ASSERT_EQ(events("trigger_fired").size(), 1u);
    EXPECT_EQ(std::get<std::string>(events("trigger_fired")[0].properties.at("kind")), "calendar");
    EXPECT_EQ(mailFrame(), learnedFrame);

    loop.advance(std::chrono::seconds(5));  // 3 s card, its exit, the placement
    EXPECT_FALSE(cardShowing());
    EXPECT_EQ(mailFrame(), sceneFrame);
    ASSERT_TRUE(controller->calendarFollow().has_value());
    EXPECT_EQ(controller->calendarFollow()->stage, Follow::Stage{Follow::Applied{1}});
    EXPECT_TRUE(controller->calendarFollow()->deskBaseline.has_value());
    ASSERT_EQ(events("scene_applied").size(), 1u);
    EXPECT_EQ(std::get<std::string>(events("scene_applied")[0].properties.at("source")), "trigger");
}

TEST_F(AppControllerTriggersTest, CancellingTheCardEndsTheFollowAndSaysSo) {
    launchWithTrigger(true);
    fireMeeting();
    controller->triggerCountdown()->model()->onCancelTapped();
    loop.advance(std::chrono::seconds(5));
    EXPECT_EQ(panel.lastAction(), "Canceled trigger: Focus");
    EXPECT_FALSE(controller->calendarFollow().has_value());
    EXPECT_EQ(mailFrame(), learnedFrame);
    EXPECT_EQ(followUpLines(""), 0u);
}

TEST_F(AppControllerTriggersTest, TriggersArePassedOverWhilePausedOrWithoutTheirScene) {
    launchWithTrigger(false);
    fireMeeting();
    const auto follow = controller->calendarFollow();
    ASSERT_TRUE(follow.has_value());
    const auto lastAction = panel.lastAction();

    // A scene that is gone, then a pause: nothing is shown, sent or followed anew.
    const TriggerRecord orphan{Uuid::random(), Uuid::random(), TriggerKind::time(9, 0), true};
    controller->triggerFired(orphan, std::nullopt, std::nullopt);
    const Pid other = startOlderCopy();
    ASSERT_TRUE(controller->isPaused());
    controller->triggerFired(TriggerRecord{Uuid::random(), focus.id, TriggerKind::time(9, 0), true},
                             std::nullopt, std::nullopt);
    loop.advance(std::chrono::seconds(5));

    EXPECT_EQ(controller->calendarFollow(), follow);
    EXPECT_EQ(events("trigger_fired").size(), 1u);
    EXPECT_EQ(controller->applyCount(), 1);
    EXPECT_EQ(panel.lastAction(), lastAction);

    // Back from the pause, a time trigger applies at once and ends the meeting's follow-up.
    world.quit(other);
    loop.runUntilIdle();
    controller->triggerFired(TriggerRecord{Uuid::random(), focus.id, TriggerKind::time(9, 0), true},
                             std::nullopt, std::nullopt);
    EXPECT_FALSE(controller->calendarFollow().has_value());
    EXPECT_EQ(controller->applyCount(), 2);
    EXPECT_EQ(std::get<std::string>(events("trigger_fired")[1].properties.at("kind")), "time");
}

TEST_F(AppControllerTriggersTest, TheTimeSchedulerFiresIntoTheController) {
    prefs.setTriggerCountdown(false);
    launch();
    focus = addScene("Focus", sceneFrame, focusID);
    // The clock starts at midnight UTC, one o'clock in Berlin.
    controller->triggers().add(TriggerRecord{Uuid::random(), focus.id, TriggerKind::time(1, 5), true});
    controller->timeTriggers().reload();
    loop.advance(std::chrono::minutes(6));
    EXPECT_EQ(mailFrame(), sceneFrame);
    EXPECT_EQ(countLines("trigger fired: At 1:05 every day"), 1u);
}

struct FollowUpCase {
    const char* name;
    bool countdown;
    // What happens to the meeting and the windows after the scene was placed.
    std::function<void(AppControllerTriggersTest&)> change;
    Rect mailAfter;
    const char* lastAction;
    const char* logLine;  // after "calendar follow-up: ", or empty for none
    bool stillFollowing;
};
void PrintTo(const FollowUpCase& c, std::ostream* os) { *os << c.name; }

class FollowUpTest : public AppControllerTriggersTest, public ::testing::WithParamInterface<FollowUpCase> {};

TEST_P(FollowUpTest, AfterThePlacement) {
    const auto& c = GetParam();
    launchWithTrigger(c.countdown);
    fireMeeting();
    loop.advance(std::chrono::seconds(5));
    ASSERT_EQ(mailFrame(), sceneFrame);
    c.change(*this);
    loop.advance(std::chrono::seconds(5));  // a revert card has run out

    EXPECT_EQ(mailFrame(), c.mailAfter);
    EXPECT_EQ(panel.lastAction(), c.lastAction);
    if (*c.logLine)
        EXPECT_EQ(followUpLines(c.logLine), 1u);
    else
        EXPECT_EQ(followUpLines(""), 0u);
    EXPECT_EQ(controller->calendarFollow().has_value(), c.stillFollowing);
}

const Rect userFrame = Rect::make(40, 40, 800, 600);

INSTANTIATE_TEST_SUITE_P(
    Meetings, FollowUpTest,
    ::testing::Values(
        FollowUpCase{"moved away, windows untouched: reverted at once", false,
                     [](AppControllerTriggersTest& t) { t.moveMeeting(std::chrono::hours(2)); }, learnedFrame,
                     "Reverted Focus: meeting moved", "“Standup” moved, revert", false},
        FollowUpCase{"cancelled, windows untouched, with the card: reverted when it runs out", true,
                     [](AppControllerTriggersTest& t) { t.cancelMeeting(); }, learnedFrame,
                     "Reverted Focus: meeting cancelled", "“Standup” cancelled, revert", false},
        FollowUpCase{"moved away after the user moved a window: left alone", false,
                     [](AppControllerTriggersTest& t) {
                         t.world.window(t.mailWindow).frame = userFrame;
                         t.moveMeeting(std::chrono::hours(2));
                     },
                     userFrame, "Meeting moved: kept your windows", "“Standup” moved, leaveAlone", false},
        FollowUpCase{"the windows change while the revert card counts down: kept", true,
                     [](AppControllerTriggersTest& t) {
                         t.moveMeeting(std::chrono::hours(2));
                         t.world.window(t.mailWindow).frame = userFrame;
                     },
                     userFrame, "Kept Focus: your windows changed",
                     "desk changed during the card, kept Focus", false},
        FollowUpCase{"the revert card is cancelled: kept", true,
                     [](AppControllerTriggersTest& t) {
                         t.moveMeeting(std::chrono::hours(2));
                         t.controller->triggerCountdown()->model()->onCancelTapped();
                     },
                     sceneFrame, "Kept Focus", "“Standup” moved, revert", false},
        FollowUpCase{"moved a little: followed, the scene stays", false,
                     [](AppControllerTriggersTest& t) { t.moveMeeting(std::chrono::minutes(10)); },
                     sceneFrame, "Applied Focus: 1 windows", "", true},
        FollowUpCase{"another scene applied since: the follow ends silently", false,
                     [](AppControllerTriggersTest& t) {
                         auto other = t.addScene("Other", Rect::make(10, 10, 900, 700),
                                                 "5A1E0000-0000-4000-8000-000000000003");
                         t.controller->applyScene(other.id, false, "panel");
                         t.cancelMeeting();
                     },
                     Rect::make(10, 10, 900, 700), "Applied Other: 1 windows", "", false},
        FollowUpCase{"the meeting starts: the follow ends silently", false,
                     [](AppControllerTriggersTest& t) {
                         t.loop.advance(std::chrono::minutes(4));
                         t.calendars.notifyChanged();
                         t.loop.runUntilIdle();
                     },
                     sceneFrame, "Applied Focus: 1 windows", "", false}));

TEST_F(AppControllerTriggersTest, AMeetingMovedALittleIsTrackedAndDoesNotFireAgain) {
    launchWithTrigger(false);
    fireMeeting(std::chrono::minutes(4));
    moveMeeting(std::chrono::minutes(3));
    ASSERT_TRUE(controller->calendarFollow().has_value());
    const auto tracked = controller->calendarFollow()->meeting.start;
    EXPECT_EQ(tracked, calendars.event(meetingHandle).start);
    EXPECT_TRUE(controller->calendarMonitor().fired().contains("E1", tracked));
    loop.advance(CalendarTriggerMonitor::pollInterval + CalendarTriggerMonitor::pollTolerance);
    EXPECT_EQ(events("trigger_fired").size(), 1u);
    EXPECT_EQ(controller->applyCount(), 1);
}

TEST_F(AppControllerTriggersTest, AMeetingCancelledOrStartedDuringTheCardIsNotApplied) {
    launchWithTrigger(true);
    fireMeeting();
    cancelMeeting();
    EXPECT_FALSE(cardShowing());
    EXPECT_EQ(panel.lastAction(), "Meeting cancelled: Focus not applied");
    EXPECT_EQ(followUpLines("“Standup” cancelled, cancelCountdown"), 1u);
    loop.advance(std::chrono::seconds(5));
    EXPECT_EQ(mailFrame(), learnedFrame);
    EXPECT_EQ(panel.lastAction(), "Meeting cancelled: Focus not applied")
        << "the card's own cancel text stays away";

    // A meeting that starts while the card is up: nothing is applied and nothing is said.
    controller->calendarMonitor().stop();
    calendars.remove(meetingHandle);
    fireMeeting(std::chrono::seconds(2));
    ASSERT_TRUE(cardShowing());
    loop.advance(std::chrono::seconds(5));
    EXPECT_EQ(mailFrame(), learnedFrame);
    EXPECT_FALSE(controller->calendarFollow().has_value());
    EXPECT_EQ(controller->applyCount(), 0);
}

TEST_F(AppControllerTriggersTest, TwoTriggersOnOnePollReplaceTheFirstFollowAndItsCard) {
    launchWithTrigger(true);
    const auto other =
        addScene("Other", Rect::make(10, 10, 900, 700), "5A1E0000-0000-4000-8000-000000000003");
    controller->triggers().add(TriggerRecord{Uuid::random(), other.id, TriggerKind::calendarVideo(10), true});
    fireMeeting();
    ASSERT_TRUE(controller->calendarFollow().has_value());
    EXPECT_EQ(controller->calendarFollow()->sceneID, other.id);
    // The first card leaves and its cancel action runs, which finds another follow to leave alone.
    loop.advance(TriggerCountdownController::exitDelay);
    EXPECT_EQ(panel.lastAction(), "Canceled trigger: Focus");
    EXPECT_EQ(controller->calendarFollow()->sceneID, other.id);
    loop.advance(std::chrono::seconds(5));
    EXPECT_EQ(panel.lastAction(), "Applied Other: 1 windows");
    EXPECT_EQ(controller->applyCount(), 1);
    ASSERT_TRUE(controller->calendarFollow().has_value());
    EXPECT_EQ(controller->calendarFollow()->stage, Follow::Stage{Follow::Applied{1}});
    EXPECT_EQ(countLines("calendar trigger fired for “Standup”"), 2u);
}

TEST_F(AppControllerTriggersTest, WithoutCalendarAccessTheCountdownStillAppliesAndNothingIsReverted) {
    launchWithTrigger(true);
    fireMeeting();
    calendars.setAuthorizationStatus(CalendarStore::denied);
    cancelMeeting();  // unseen without access
    loop.advance(std::chrono::seconds(5));
    EXPECT_EQ(mailFrame(), sceneFrame);
    ASSERT_TRUE(controller->calendarFollow().has_value());
    EXPECT_EQ(controller->calendarFollow()->stage, Follow::Stage{Follow::Applied{1}});
    EXPECT_EQ(followUpLines(""), 0u);
}

// The desk still settles long after the triggered placement (another scene's Desktop run),
// so the baseline is given up; the user then rearranges the windows and the meeting moves away.
TEST_F(AppControllerTriggersTest, ABaselineTakenByTheFollowUpStepNeverAuthorisesARevertInThatStep) {
    scenetest::FakeDesktopMover mover(loop);
    mover.setPerApp(std::chrono::seconds(40));
    desktopMover = mover.runner();
    prefs.setExperimentalDesktops(true);
    launchWithTrigger(false);
    auto busy = addScene("Busy", Rect::make(10, 10, 900, 700), "5A1E0000-0000-4000-8000-000000000003");
    busy.desktopAssignments = {{"com.example.notes", "SPACE-2"}};
    controller->scenes().update(busy);
    controller->applyScene(busy.id, false, "panel");
    loop.advance(std::chrono::seconds(1));  // its Desktop run has begun
    ASSERT_EQ(mover.calls().size(), 1u);

    fireMeeting();
    ASSERT_EQ(mailFrame(), sceneFrame);
    ASSERT_TRUE(controller->sceneApplier().isSettling());
    loop.advance(std::chrono::seconds(31));  // sixty tries half a second apart
    ASSERT_TRUE(controller->sceneApplier().isSettling());
    EXPECT_FALSE(controller->calendarFollow()->deskBaseline.has_value());
    loop.advance(std::chrono::seconds(10));
    ASSERT_FALSE(controller->sceneApplier().isSettling());

    world.window(mailWindow).frame = userFrame;
    moveMeeting(std::chrono::hours(2));
    EXPECT_EQ(mailFrame(), userFrame);
    EXPECT_EQ(followUpLines(""), 0u);
    ASSERT_TRUE(controller->calendarFollow().has_value());
    EXPECT_TRUE(controller->calendarFollow()->deskBaseline.has_value()) << "kept for the next step";
}

TEST_F(AppControllerTriggersTest,
       TheCalendarMonitorRunsOnlyWithAnEnabledCalendarTriggerAndSleepsWithTheMachine) {
    launchWithTrigger(true);
    EXPECT_TRUE(controller->hasTimeTriggers());
    EXPECT_FALSE(controller->calendarMonitor().isRunning()) << "no calendar trigger at start";
    clock.sleep(std::chrono::hours(1));  // the trigger added since is seen at wake
    loop.runUntilIdle();
    EXPECT_TRUE(controller->calendarMonitor().isRunning());

    meetingTrigger.enabled = false;
    controller->triggers().update(meetingTrigger);
    clock.sleep(std::chrono::hours(1));
    loop.runUntilIdle();
    EXPECT_FALSE(controller->calendarMonitor().isRunning());
}

TEST_F(AppControllerTriggersTest, CallbacksOfAGoneControllerDoNothing) {
    launchWithTrigger(true);
    fireMeeting();
    auto countdown = controller->triggerCountdown();
    ASSERT_TRUE(countdown->isShowing());
    controller.reset();
    loop.advance(std::chrono::seconds(5));
    calendars.notifyChanged();
    loop.advance(std::chrono::minutes(3));
    EXPECT_EQ(mailFrame(), learnedFrame);
}

}  // namespace
}  // namespace ordalux
