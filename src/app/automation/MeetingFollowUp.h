#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "core/automation/CalendarFollowUp.h"
#include "core/automation/TriggerStore.h"
#include "core/base/Uuid.h"
#include "core/model/LearnGate.h"
#include "core/model/SceneRecord.h"
#include "platform/CalendarStore.h"
#include "platform/Platform.h"

namespace ordalux {

class AppController;

// A fired trigger's way to its scene (the countdown card, the staged application) and, for a
// calendar trigger, the follow-up of the meeting until it starts: when the meeting is moved or
// cancelled, the countdown is called off or the scene reverted, unless the user changed the
// windows since. Owned by the controller, which it acts through.
class MeetingFollowUp final {
  public:
    // The meeting whose scene is being followed until it starts.
    struct Follow {
        struct Applied {
            std::int64_t applyNumber = 0;
            bool operator==(const Applied&) const = default;
        };
        struct Countdown {
            bool operator==(const Countdown&) const = default;
        };
        struct Applying {
            bool operator==(const Applying&) const = default;
        };
        using Stage = std::variant<Applied, Countdown, Applying>;

        Uuid token;  // a fresh one per fired meeting; delayed steps act only while it is current
        CalendarMeeting meeting;
        Uuid sceneID;
        Stage stage = Applying{};
        std::optional<Fingerprint> deskBaseline;  // the windows as the scene left them
        bool operator==(const Follow&) const = default;
    };

    // How often and how far apart the desk baseline is tried after a triggered placement.
    static constexpr int baselineAttempts = 60;
    static constexpr Duration baselineRetryInterval = std::chrono::milliseconds(500);

    MeetingFollowUp(Platform platform, std::weak_ptr<AppController> controller);
    MeetingFollowUp(const MeetingFollowUp&) = delete;
    MeetingFollowUp& operator=(const MeetingFollowUp&) = delete;

    // A trigger fired for `scene` (the controller checked that it may); `meeting` for a calendar one.
    void fired(const TriggerRecord& record, const SceneRecord& scene,
               const std::optional<std::string>& eventTitle, const std::optional<CalendarMeeting>& meeting);
    // One follow-up step for the meeting being followed.
    void follow();

    const std::optional<Follow>& current() const { return follow_; }

  private:
    AppController& controller() const;
    void proceed(const Uuid& sceneID, const std::optional<Follow>& follow);
    void applyTriggered(const Uuid& sceneID, const std::optional<Follow>& follow);
    void captureDeskBaseline(const Uuid& token, int attemptsLeft);
    void stopFollowing(const std::optional<Follow>& follow);
    bool isCurrent(const std::optional<Follow>& follow) const;
    void revertForMeeting(const Follow& follow, const std::string& sceneName, bool cancelled);
    void revertStep(const Follow& follow, const std::string& sceneName, bool cancelled);

    Platform platform_;
    std::weak_ptr<AppController> controller_;
    std::optional<Follow> follow_;
};

}  // namespace ordalux
