#include "app/automation/MeetingFollowUp.h"

#include "app/automation/TriggerCountdownController.h"
#include "core/base/AppLog.h"
#include "engine/automation/CalendarTriggerMonitor.h"
#include "engine/windows/WindowSnapshotter.h"

namespace ordalux {

MeetingFollowUp::MeetingFollowUp(Platform platform, std::weak_ptr<Host> host)
    : platform_(std::move(platform)), host_(std::move(host)) {}

// Only called while the host exists: its owner owns this object, and every delayed step checks
// that the host still exists before coming here.
MeetingFollowUp::Host& MeetingFollowUp::host() const { return *host_.lock(); }

bool MeetingFollowUp::isCurrent(const std::optional<Follow>& follow) const {
    return follow && follow_ && follow_->token == follow->token;
}

void MeetingFollowUp::stopFollowing(const std::optional<Follow>& follow) {
    if (isCurrent(follow)) follow_.reset();
}

void MeetingFollowUp::fired(const TriggerRecord& record, const SceneRecord& scene,
                            const std::optional<std::string>& eventTitle,
                            const std::optional<CalendarMeeting>& meeting) {
    Host& c = host();
    TriggerCountdownController* countdownCard = c.countdownCard();
    // Without overlay windows there is no card to count down on: the scene is applied at once.
    const bool countdown = c.countdownWanted() && countdownCard;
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
        TriggerAnnouncement::fired(record.kind, eventTitle, sceneName), c.countdownSeconds(),
        [this, weak = host_, sceneID, follow] {
            if (auto self = weak.lock()) proceed(sceneID, follow);
        },
        [this, weak = host_, follow, sceneName] {
            auto self = weak.lock();
            if (!self) return;
            stopFollowing(follow);
            self->setLastAction("Canceled trigger: " + sceneName);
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
    Host& c = host();
    const std::int64_t applyNumber = c.applyCount() + 1;
    if (isCurrent(follow)) follow_->stage = Follow::Applying{};

    auto placed = [this, weak = host_, follow, applyNumber](const RestoreReport&) {
        auto self = weak.lock();
        if (!self || !isCurrent(follow)) return;
        // Another scene application started in between: the follow stays applying.
        if (self->applyCount() != applyNumber) return;
        follow_->stage = Follow::Applied{applyNumber};
        captureDeskBaseline(follow->token, baselineAttempts);
    };
    if (!c.applyTriggeredScene(sceneID, std::move(placed))) stopFollowing(follow);
}

void MeetingFollowUp::captureDeskBaseline(const Uuid& token, int attemptsLeft) {
    if (!follow_ || follow_->token != token) return;
    if (follow_->deskBaseline || attemptsLeft < 1) return;
    Host& c = host();
    if (!c.sceneSettling()) {
        follow_->deskBaseline = WindowSnapshotter::fingerprint(platform_);
        return;
    }
    platform_.loop.after(baselineRetryInterval, [this, weak = host_, token, attemptsLeft] {
        if (auto self = weak.lock()) captureDeskBaseline(token, attemptsLeft - 1);
    });
}

void MeetingFollowUp::follow() {
    using CalendarFollowUp::Action;
    if (!follow_) return;
    Follow copy = *follow_;
    if (std::holds_alternative<Follow::Applying>(copy.stage)) return;

    Host& c = host();
    CalendarFollowUp::Phase phase = CalendarFollowUp::Phase::countdown();
    if (const auto* applied = std::get_if<Follow::Applied>(&copy.stage)) {
        const bool stillActive = applied->applyNumber == c.applyCount() && c.activeSceneID() == copy.sceneID;
        const bool settling = c.sceneSettling();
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
    const std::string sceneName = c.sceneName(copy.sceneID).value_or("scene");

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
            if (auto* card = c.countdownCard()) card->dismiss();
            c.setLastAction("Meeting " + word + ": " + sceneName + " not applied");
            break;
        case Action::Case::revert:
            follow_.reset();
            revertForMeeting(copy, sceneName, !currentStart);
            break;
        case Action::Case::leaveAlone:
            follow_.reset();
            c.setLastAction("Meeting " + word + ": kept your windows");
            break;
    }
    AppLog::shared().log("calendar follow-up: “" + copy.meeting.title + "” " + word + ", " +
                         CalendarFollowUp::caseName(action.kind));
    c.refreshPanel();
}

void MeetingFollowUp::revertForMeeting(const Follow& follow, const std::string& sceneName, bool cancelled) {
    if (!std::holds_alternative<Follow::Applied>(follow.stage) || !follow.deskBaseline) return;
    Host& c = host();
    TriggerCountdownController* countdownCard = c.countdownCard();
    if (!c.countdownWanted() || !countdownCard) {
        revertStep(follow, sceneName, cancelled);
        return;
    }
    countdownCard->show(
        TriggerAnnouncement::reverting(follow.meeting.title, cancelled, sceneName), c.countdownSeconds(),
        [this, weak = host_, follow, sceneName, cancelled] {
            if (auto self = weak.lock()) revertStep(follow, sceneName, cancelled);
        },
        [weak = host_, sceneName] {
            auto self = weak.lock();
            if (!self) return;
            self->setLastAction("Kept " + sceneName);
            self->refreshPanel();
        });
}

void MeetingFollowUp::revertStep(const Follow& follow, const std::string& sceneName, bool cancelled) {
    Host& c = host();
    const auto applyNumber = std::get<Follow::Applied>(follow.stage).applyNumber;
    const bool latest = applyNumber == c.applyCount() && c.activeSceneID() == follow.sceneID;
    if (latest &&
        CalendarFollowUp::deskUnchanged(*follow.deskBaseline, WindowSnapshotter::fingerprint(platform_))) {
        c.revertScene();
        c.setLastAction("Reverted " + sceneName + ": meeting " + (cancelled ? "cancelled" : "moved"));
        return;
    }
    AppLog::shared().log("calendar follow-up: desk changed during the card, kept " + sceneName);
    c.setLastAction("Kept " + sceneName + ": your windows changed");
    c.refreshPanel();
}

}  // namespace ordalux
