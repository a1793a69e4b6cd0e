#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "core/automation/CalendarFollowUp.h"
#include "core/automation/TriggerStore.h"
#include "core/base/Uuid.h"
#include "core/model/LearnGate.h"
#include "core/model/RestoreReport.h"
#include "core/model/SceneRecord.h"
#include "platform/CalendarStore.h"
#include "platform/Platform.h"

namespace ordalux {

class CalendarTriggerMonitor;
class TriggerCountdownController;

// A fired trigger's way to its scene (the countdown card, the staged application) and, for a
// calendar trigger, the follow-up of the meeting until it starts: when the meeting is moved or
// cancelled, the countdown is called off or the scene reverted, unless the user changed the
// windows since. It acts only through its Host, so it never depends on who owns it.
class MeetingFollowUp final {
  public:
    // What the follow-up reads and does outside itself; its owner provides it.
    class Host {
      public:
        virtual ~Host() = default;
        // The countdown card; none when there are no overlay windows.
        virtual TriggerCountdownController* countdownCard() = 0;
        // Whether the user wants a countdown before a triggered scene, and how long it runs.
        virtual bool countdownWanted() = 0;
        virtual int countdownSeconds() = 0;
        // How many scene applications have started so far.
        virtual std::int64_t applyCount() = 0;
        // Applies the scene staged, for a trigger; false when it did not start. `placed` gets the
        // placement report once it is placed, while the host exists.
        virtual bool applyTriggeredScene(const Uuid& sceneID,
                                         std::function<void(const RestoreReport&)> placed) = 0;
        // The scene last applied and not reverted, and whether its placement is still settling;
        // never builds the scene applier.
        virtual std::optional<Uuid> activeSceneID() = 0;
        virtual bool sceneSettling() = 0;
        virtual CalendarTriggerMonitor& calendarMonitor() = 0;
        // The stored scene's name; none when it is gone.
        virtual std::optional<std::string> sceneName(const Uuid& sceneID) = 0;
        virtual void revertScene() = 0;
        // The panel's last-action line, and the panel's refresh.
        virtual void setLastAction(const std::string& text) = 0;
        virtual void refreshPanel() = 0;
    };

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

    // Every delayed step holds the host weakly and does nothing once it is gone.
    MeetingFollowUp(Platform platform, std::weak_ptr<Host> host);
    MeetingFollowUp(const MeetingFollowUp&) = delete;
    MeetingFollowUp& operator=(const MeetingFollowUp&) = delete;

    // A trigger fired for `scene` (the controller checked that it may); `meeting` for a calendar one.
    void fired(const TriggerRecord& record, const SceneRecord& scene,
               const std::optional<std::string>& eventTitle, const std::optional<CalendarMeeting>& meeting);
    // One follow-up step for the meeting being followed.
    void follow();

    const std::optional<Follow>& current() const { return follow_; }

  private:
    Host& host() const;
    void proceed(const Uuid& sceneID, const std::optional<Follow>& follow);
    void applyTriggered(const Uuid& sceneID, const std::optional<Follow>& follow);
    void captureDeskBaseline(const Uuid& token, int attemptsLeft);
    void stopFollowing(const std::optional<Follow>& follow);
    bool isCurrent(const std::optional<Follow>& follow) const;
    void revertForMeeting(const Follow& follow, const std::string& sceneName, bool cancelled);
    void revertStep(const Follow& follow, const std::string& sceneName, bool cancelled);

    Platform platform_;
    std::weak_ptr<Host> host_;
    std::optional<Follow> follow_;
};

}  // namespace ordalux
