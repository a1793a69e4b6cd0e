#include "app/automation/MeetingFollowUp.h"

#include "app/automation/TriggerCountdownController.h"
#include "app/controller/AppController.h"
#include "app/panel/PanelModel.h"
#include "app/prefs/Prefs.h"
#include "core/base/AppLog.h"
#include "engine/automation/CalendarTriggerMonitor.h"
#include "engine/windows/WindowSnapshotter.h"

namespace ordalux {

MeetingFollowUp::MeetingFollowUp(Platform platform, std::weak_ptr<AppController> controller)
    : platform_(std::move(platform)), controller_(std::move(controller)) {}

// Only called while the controller runs: it owns this object, and every delayed step checks
// that it still exists before coming here.
AppController& MeetingFollowUp::controller() const { return *controller_.lock(); }

bool MeetingFollowUp::isCurrent(const std::optional<Follow>& follow) const {
    return follow && follow_ && follow_->token == follow->token;
}

void MeetingFollowUp::stopFollowing(const std::optional<Follow>& follow) {
    if (isCurrent(follow)) follow_.reset();
}

void MeetingFollowUp::fired(const TriggerRecord& record, const SceneRecord& scene,
                            const std::optional<std::string>& eventTitle,
                            const std::optional<CalendarMeeting>& meeting) {
    AppController& c = controller();
    TriggerCountdownController* countdownCard = c.triggerCountdown();
    // Without overlay windows there is no card to count down on: the scene is applied at once.
    const bool countdown = c.prefs().triggerCountdown() && countdownCard;
    std::optional<Follow> follow;
    if (meeting) {
        follow = Follow{Uuid::random(), *meeting, scene.id,
                        countdown ? Follow::Stage{Follow::Countdown{}} : Follow::Stage{Follow::Applying{}},
                        std::nullopt};
    }
    // A time trigger that gets this far ends any meeting follow-up.
    follow_ = follow;
    if (!countdown) {
        applyTriggered(scene.id, follow);
        return;
    }

    const Uuid sceneID = scene.id;
    const std::string sceneName = scene.name;
    countdownCard->show(
        TriggerAnnouncement::fired(record.kind, eventTitle, sceneName),
        static_cast<int>(c.prefs().triggerCountdownSeconds()),
        [this, weak = controller_, sceneID, follow] {
            if (auto self = weak.lock()) proceed(sceneID, follow);
        },
        [this, weak = controller_, follow, sceneName] {
            auto self = weak.lock();
            if (!self) return;
            stopFollowing(follow);
            self->panelModel().setLastAction("Canceled trigger: " + sceneName);
            self->refreshPanel();
        });
}

void MeetingFollowUp::proceed(const Uuid& sceneID, const std::optional<Follow>& follow) {
    if (!follow) {
        applyTriggered(sceneID, std::nullopt);
        return;
    }
    // The meeting may have moved, been cancelled or started while the card was up.
    this->follow();
    if (isCurrent(follow)) applyTriggered(sceneID, follow);
}

void MeetingFollowUp::applyTriggered(const Uuid& sceneID, const std::optional<Follow>& follow) {
    AppController& c = controller();
    const std::int64_t applyNumber = c.applyCount() + 1;
    if (isCurrent(follow)) follow_->stage = Follow::Applying{};

    auto placed = [this, weak = controller_, follow, applyNumber](const RestoreReport&) {
        auto self = weak.lock();
        if (!self || !isCurrent(follow)) return;
        // Another scene application started in between: the follow stays applying.
        if (self->applyCount() != applyNumber) return;
        follow_->stage = Follow::Applied{applyNumber};
        captureDeskBaseline(follow->token, baselineAttempts);
    };
    if (c.applyScene(sceneID, true, "trigger", std::move(placed)) !=
        AppController::SceneApplyOutcome::started)
        stopFollowing(follow);
}

void MeetingFollowUp::captureDeskBaseline(const Uuid& token, int attemptsLeft) {
    if (!follow_ || follow_->token != token) return;
    if (follow_->deskBaseline || attemptsLeft < 1) return;
    AppController& c = controller();
    if (!(c.hasSceneApplier() && c.sceneApplier().isSettling())) {
        follow_->deskBaseline = WindowSnapshotter::fingerprint(platform_);
        return;
    }
    platform_.loop.after(baselineRetryInterval, [this, weak = controller_, token, attemptsLeft] {
        if (auto self = weak.lock()) captureDeskBaseline(token, attemptsLeft - 1);
    });
}

void MeetingFollowUp::follow() {
    using CalendarFollowUp::Action;
    if (!follow_) return;
    Follow copy = *follow_;
    if (std::holds_alternative<Follow::Applying>(copy.stage)) return;

    AppController& c = controller();
    CalendarFollowUp::Phase phase = CalendarFollowUp::Phase::countdown();
    if (const auto* applied = std::get_if<Follow::Applied>(&copy.stage)) {
        const bool stillActive = applied->applyNumber == c.applyCount() && c.hasSceneApplier() &&
                                 c.sceneApplier().activeSceneID() == copy.sceneID;
        const bool settling = c.hasSceneApplier() && c.sceneApplier().isSettling();
        // A baseline taken in this very step counts as settling: it cannot show that the user
        // left the scene's windows alone, so it never authorises a revert by itself.
        std::optional<Fingerprint> newBaseline;
        const auto desk = CalendarFollowUp::deskForStep(
            copy.deskBaseline, settling,
            copy.deskBaseline || !settling ? WindowSnapshotter::fingerprint(platform_) : Fingerprint{},
            newBaseline);
        if (newBaseline) copy.deskBaseline = std::move(newBaseline);
        phase = CalendarFollowUp::Phase::applied(stillActive, desk);
    }

    const Date now = platform_.loop.wallNow();
    const auto currentStart = c.calendarMonitor().currentStart(copy.meeting, now);
    const auto action =
        CalendarFollowUp::decide(phase, copy.meeting.start, currentStart, now, copy.meeting.leadMinutes);
    const std::string word = currentStart ? "moved" : "cancelled";
    const auto scene = c.scenes().scene(copy.sceneID);
    const std::string sceneName = scene ? scene->name : "scene";
    auto& panel = c.panelModel();

    switch (action.kind) {
        case Action::Case::keep: {
            const bool moved = action.start != copy.meeting.start;
            copy.meeting.start = action.start;
            follow_ = copy;
            // The moved occurrence must not fire its trigger again.
            if (moved) c.calendarMonitor().markFired(copy.meeting);
            return;
        }
        case Action::Case::stopFollowing:
            follow_.reset();
            return;
        case Action::Case::cancelCountdown:
            follow_.reset();
            if (auto* card = c.triggerCountdown()) card->dismiss();
            panel.setLastAction("Meeting " + word + ": " + sceneName + " not applied");
            break;
        case Action::Case::revert:
            follow_.reset();
            revertForMeeting(copy, sceneName, !currentStart);
            break;
        case Action::Case::leaveAlone:
            follow_.reset();
            panel.setLastAction("Meeting " + word + ": kept your windows");
            break;
    }
    AppLog::shared().log("calendar follow-up: “" + copy.meeting.title + "” " + word + ", " +
                         CalendarFollowUp::caseName(action.kind));
    c.refreshPanel();
}

void MeetingFollowUp::revertForMeeting(const Follow& follow, const std::string& sceneName, bool cancelled) {
    if (!std::holds_alternative<Follow::Applied>(follow.stage) || !follow.deskBaseline) return;
    AppController& c = controller();
    TriggerCountdownController* countdownCard = c.triggerCountdown();
    if (!c.prefs().triggerCountdown() || !countdownCard) {
        revertStep(follow, sceneName, cancelled);
        return;
    }
    countdownCard->show(
        TriggerAnnouncement::reverting(follow.meeting.title, cancelled, sceneName),
        static_cast<int>(c.prefs().triggerCountdownSeconds()),
        [this, weak = controller_, follow, sceneName, cancelled] {
            if (auto self = weak.lock()) revertStep(follow, sceneName, cancelled);
        },
        [weak = controller_, sceneName] {
            auto self = weak.lock();
            if (!self) return;
            self->panelModel().setLastAction("Kept " + sceneName);
            self->refreshPanel();
        });
}

void MeetingFollowUp::revertStep(const Follow& follow, const std::string& sceneName, bool cancelled) {
    AppController& c = controller();
    const auto applyNumber = std::get<Follow::Applied>(follow.stage).applyNumber;
    const bool latest = applyNumber == c.applyCount() && c.hasSceneApplier() &&
                        c.sceneApplier().activeSceneID() == follow.sceneID;
    if (latest &&
        CalendarFollowUp::deskUnchanged(*follow.deskBaseline, WindowSnapshotter::fingerprint(platform_))) {
        c.revertScene();
        c.panelModel().setLastAction("Reverted " + sceneName + ": meeting " +
                                     (cancelled ? "cancelled" : "moved"));
        return;
    }
    AppLog::shared().log("calendar follow-up: desk changed during the card, kept " + sceneName);
    c.panelModel().setLastAction("Kept " + sceneName + ": your windows changed");
    c.refreshPanel();
}

}  // namespace ordalux
