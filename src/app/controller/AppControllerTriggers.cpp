// Fired time and calendar triggers: the countdown, the staged application and the follow-up
// of a meeting's scene until the meeting starts.

#include "app/analytics/Analytics.h"
#include "app/automation/TriggerCountdownController.h"
#include "app/controller/AppController.h"
#include "app/panel/PanelModel.h"
#include "app/prefs/Prefs.h"
#include "core/base/AppLog.h"
#include "engine/automation/CalendarTriggerMonitor.h"
#include "engine/automation/TimeTriggerScheduler.h"
#include "engine/windows/WindowSnapshotter.h"

namespace ordalux {

namespace {

// The calendars of a composition that has none: never any access, never an event.
class NoCalendars final : public CalendarStore {
  public:
    int authorizationStatus() const override { return restricted; }
    void requestFullAccess(std::function<void(bool, std::optional<std::string>)> completion) override {
        if (completion) completion(false, std::nullopt);
    }
    std::vector<CalendarEvent> events(Date, Date) override { return {}; }
    std::uint64_t addStoreChangedObserver(std::function<void()>) override { return 0; }
    void removeStoreChangedObserver(std::uint64_t) override {}
};

}  // namespace

TimeTriggerScheduler& AppController::timeTriggers() {
    if (!timeTriggers_) {
        std::weak_ptr<AppController> weak = weak_from_this();
        timeTriggers_ = TimeTriggerScheduler::make(
            triggers_,
            [weak](const TriggerRecord& record) {
                if (auto self = weak.lock()) self->triggerFired(record, std::nullopt, std::nullopt);
            },
            services_.platform.loop, services_.wallClock);
    }
    return *timeTriggers_;
}

CalendarTriggerMonitor& AppController::calendarMonitor() {
    if (!calendarMonitor_) {
        CalendarStore* calendars = services_.calendars;
        if (!calendars) {
            noCalendars_ = std::make_unique<NoCalendars>();
            calendars = noCalendars_.get();
        }
        std::weak_ptr<AppController> weak = weak_from_this();
        calendarMonitor_ = CalendarTriggerMonitor::make(
            triggers_,
            [weak](const TriggerRecord& record, const CalendarMeeting& meeting) {
                if (auto self = weak.lock()) self->triggerFired(record, meeting.title, meeting);
            },
            *calendars, services_.platform.loop);
        calendarMonitor_->onCalendarChanged = [weak] {
            if (auto self = weak.lock()) self->followCalendarMeeting();
        };
    }
    return *calendarMonitor_;
}

void AppController::startCalendarMonitorIfWanted() {
    if (triggers_->hasEnabledCalendarVideo())
        calendarMonitor().start();
    else
        calendarMonitor().stop();
}

bool AppController::isCurrent(const std::optional<CalendarFollow>& follow) const {
    return follow && calendarFollow_ && calendarFollow_->token == follow->token;
}

void AppController::stopFollowing(const std::optional<CalendarFollow>& follow) {
    if (isCurrent(follow)) calendarFollow_.reset();
}

void AppController::triggerFired(const TriggerRecord& record, const std::optional<std::string>& eventTitle,
                                 const std::optional<CalendarMeeting>& meeting) {
    if (isPaused_) return;
    const auto scene = scenes_->scene(record.sceneID);
    if (!scene) return;
    if (services_.analytics) services_.analytics->trackTriggerFired(std::string(record.kind.analyticsName()));

    // Without overlay windows there is no card to count down on: the scene is applied at once.
    const bool countdown = services_.prefs.triggerCountdown() && triggerCountdown_;
    std::optional<CalendarFollow> follow;
    if (meeting) {
        follow = CalendarFollow{Uuid::random(), *meeting, scene->id,
                                countdown ? CalendarFollow::Stage{CalendarFollow::Countdown{}}
                                          : CalendarFollow::Stage{CalendarFollow::Applying{}},
                                std::nullopt};
    }
    // A time trigger that gets this far ends any meeting follow-up.
    calendarFollow_ = follow;
    if (!countdown) {
        applyTriggered(scene->id, follow);
        return;
    }

    std::weak_ptr<AppController> weak = weak_from_this();
    const Uuid sceneID = scene->id;
    const std::string sceneName = scene->name;
    triggerCountdown_->show(
        TriggerAnnouncement::fired(record.kind, eventTitle, sceneName),
        static_cast<int>(services_.prefs.triggerCountdownSeconds()),
        [weak, sceneID, follow] {
            if (auto self = weak.lock()) self->proceedTriggered(sceneID, follow);
        },
        [weak, follow, sceneName] {
            auto self = weak.lock();
            if (!self) return;
            self->stopFollowing(follow);
            self->services_.panelModel.setLastAction("Canceled trigger: " + sceneName);
            self->refreshPanel();
        });
}

void AppController::proceedTriggered(const Uuid& sceneID, const std::optional<CalendarFollow>& follow) {
    if (!follow) {
        applyTriggered(sceneID, std::nullopt);
        return;
    }
    // The meeting may have moved, been cancelled or started while the card was up.
    followCalendarMeeting();
    if (isCurrent(follow)) applyTriggered(sceneID, follow);
}

void AppController::applyTriggered(const Uuid& sceneID, const std::optional<CalendarFollow>& follow) {
    const std::int64_t applyNumber = applyCount_ + 1;
    if (isCurrent(follow)) calendarFollow_->stage = CalendarFollow::Applying{};

    std::weak_ptr<AppController> weak = weak_from_this();
    auto placed = [weak, follow, applyNumber](const RestoreReport&) {
        auto self = weak.lock();
        if (!self || !self->isCurrent(follow)) return;
        // Another scene application started in between: the follow stays applying.
        if (self->applyCount_ != applyNumber) return;
        self->calendarFollow_->stage = CalendarFollow::Applied{applyNumber};
        self->captureDeskBaseline(follow->token, baselineAttempts);
    };
    if (applyScene(sceneID, true, "trigger", std::move(placed)) != SceneApplyOutcome::started) stopFollowing(follow);
}

void AppController::captureDeskBaseline(const Uuid& token, int attemptsLeft) {
    if (!calendarFollow_ || calendarFollow_->token != token) return;
    if (calendarFollow_->deskBaseline || attemptsLeft < 1) return;
    if (!(sceneApplier_ && sceneApplier_->isSettling())) {
        calendarFollow_->deskBaseline = WindowSnapshotter::fingerprint(services_.platform);
        return;
    }
    std::weak_ptr<AppController> weak = weak_from_this();
    services_.platform.loop.after(baselineRetryInterval, [weak, token, attemptsLeft] {
        if (auto self = weak.lock()) self->captureDeskBaseline(token, attemptsLeft - 1);
    });
}

void AppController::followCalendarMeeting() {
    using CalendarFollowUp::Action;
    if (!calendarFollow_) return;
    CalendarFollow copy = *calendarFollow_;
    if (std::holds_alternative<CalendarFollow::Applying>(copy.stage)) return;

    CalendarFollowUp::Phase phase = CalendarFollowUp::Phase::countdown();
    if (const auto* applied = std::get_if<CalendarFollow::Applied>(&copy.stage)) {
        const bool stillActive = applied->applyNumber == applyCount_ && sceneApplier_ &&
                                 sceneApplier_->activeSceneID() == copy.sceneID;
        const bool settling = sceneApplier_ && sceneApplier_->isSettling();
        // A baseline taken in this very step counts as settling: it cannot show that the user
        // left the scene's windows alone, so it never authorises a revert by itself.
        std::optional<Fingerprint> newBaseline;
        const auto desk = CalendarFollowUp::deskForStep(
            copy.deskBaseline, settling,
            copy.deskBaseline || !settling ? WindowSnapshotter::fingerprint(services_.platform) : Fingerprint{},
            newBaseline);
        if (newBaseline) copy.deskBaseline = std::move(newBaseline);
        phase = CalendarFollowUp::Phase::applied(stillActive, desk);
    }

    const Date now = services_.platform.loop.wallNow();
    const auto currentStart = calendarMonitor().currentStart(copy.meeting, now);
    const auto action =
        CalendarFollowUp::decide(phase, copy.meeting.start, currentStart, now, copy.meeting.leadMinutes);
    const std::string word = currentStart ? "moved" : "cancelled";
    const auto scene = scenes_->scene(copy.sceneID);
    const std::string sceneName = scene ? scene->name : "scene";
    auto& panel = services_.panelModel;

    switch (action.kind) {
        case Action::Case::keep: {
            const bool moved = action.start != copy.meeting.start;
            copy.meeting.start = action.start;
            calendarFollow_ = copy;
            // The moved occurrence must not fire its trigger again.
            if (moved) calendarMonitor().markFired(copy.meeting);
            return;
        }
        case Action::Case::stopFollowing:
            calendarFollow_.reset();
            return;
        case Action::Case::cancelCountdown:
            calendarFollow_.reset();
            if (triggerCountdown_) triggerCountdown_->dismiss();
            panel.setLastAction("Meeting " + word + ": " + sceneName + " not applied");
            break;
        case Action::Case::revert:
            calendarFollow_.reset();
            revertForMeeting(copy, sceneName, !currentStart);
            break;
        case Action::Case::leaveAlone:
            calendarFollow_.reset();
            panel.setLastAction("Meeting " + word + ": kept your windows");
            break;
    }
    AppLog::shared().log("calendar follow-up: “" + copy.meeting.title + "” " + word + ", " +
                         CalendarFollowUp::caseName(action.kind));
    refreshPanel();
}

void AppController::revertForMeeting(const CalendarFollow& follow, const std::string& sceneName, bool cancelled) {
    if (!std::holds_alternative<CalendarFollow::Applied>(follow.stage) || !follow.deskBaseline) return;
    if (!services_.prefs.triggerCountdown() || !triggerCountdown_) {
        revertStep(follow, sceneName, cancelled);
        return;
    }
    std::weak_ptr<AppController> weak = weak_from_this();
    triggerCountdown_->show(
        TriggerAnnouncement::reverting(follow.meeting.title, cancelled, sceneName),
        static_cast<int>(services_.prefs.triggerCountdownSeconds()),
        [weak, follow, sceneName, cancelled] {
            if (auto self = weak.lock()) self->revertStep(follow, sceneName, cancelled);
        },
        [weak, sceneName] {
            auto self = weak.lock();
            if (!self) return;
            self->services_.panelModel.setLastAction("Kept " + sceneName);
            self->refreshPanel();
        });
}

void AppController::revertStep(const CalendarFollow& follow, const std::string& sceneName, bool cancelled) {
    const auto applyNumber = std::get<CalendarFollow::Applied>(follow.stage).applyNumber;
    const bool latest = applyNumber == applyCount_ && sceneApplier_ && sceneApplier_->activeSceneID() == follow.sceneID;
    if (latest && CalendarFollowUp::deskUnchanged(*follow.deskBaseline, WindowSnapshotter::fingerprint(services_.platform))) {
        revertScene();
        services_.panelModel.setLastAction("Reverted " + sceneName + ": meeting " +
                                           (cancelled ? "cancelled" : "moved"));
        return;
    }
    AppLog::shared().log("calendar follow-up: desk changed during the card, kept " + sceneName);
    services_.panelModel.setLastAction("Kept " + sceneName + ": your windows changed");
    refreshPanel();
}

}  // namespace ordalux
