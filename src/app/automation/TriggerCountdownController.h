#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/async/MainLoop.h"
#include "core/automation/TriggerAnnouncement.h"
#include "platform/Displays.h"
#include "platform/OverlayHost.h"

namespace ordalux {

class HotKeyCenter;

// The state of one countdown card, which its view observes.
class TriggerCountdownModel final : public OverlayContent {
  public:
    TriggerCountdownModel(TriggerAnnouncement announcement, int seconds)
        : secondsLeft_(seconds), totalSeconds_(seconds), announcement_(std::move(announcement)) {}

    int secondsLeft() const { return secondsLeft_; }
    bool isDismissing() const { return isDismissing_; }
    int totalSeconds() const { return totalSeconds_; }
    const TriggerAnnouncement& announcement() const { return announcement_; }

    // What the Cancel button runs; does nothing until the controller sets it.
    std::function<void()> onCancelTapped = [] {};
    // Called after every change of the seconds left or of the dismissing flag.
    std::function<void()> onChange;

    // The ring's fill: the seconds left (never below 0) over the total, 0 without a total.
    double ringFraction() const;
    // The number in the ring and what a screen reader says of it ("2 seconds remaining").
    int shownSeconds() const { return secondsLeft_ < 0 ? 0 : secondsLeft_; }
    std::string accessibilityLabel() const { return std::to_string(shownSeconds()) + " seconds remaining"; }
    // The meeting symbol for a calendar announcement, the clock otherwise.
    std::string iconName() const {
        return announcement_.kind.isCalendarVideo() ? "video.fill" : "clock.fill";
    }

  private:
    friend class TriggerCountdownController;
    void changed() {
        if (onChange) onChange();
    }

    int secondsLeft_;
    bool isDismissing_ = false;
    int totalSeconds_;
    TriggerAnnouncement announcement_;
};

// Drives the countdown card shown before a triggered scene is applied or a meeting's scene is
// reverted: a card at the top centre of the primary screen counts down once a second; at zero
// it leaves and the proceed action runs, Cancel makes it leave and runs the cancel action.
class TriggerCountdownController final : public std::enable_shared_from_this<TriggerCountdownController> {
  public:
    static constexpr Duration tickInterval = std::chrono::seconds{1};
    // How long a leaving card stays up before it is ordered out and its completion runs.
    static constexpr Duration exitDelay = std::chrono::milliseconds{250};
    // The card's top edge lies this far below the top of the visible area, in the units of its
    // screen (16 pixels at 200 %).
    static constexpr double topInset = 8;

    static std::shared_ptr<TriggerCountdownController> make(OverlayHost& overlays, Displays& displays,
                                                            MainLoop& loop);
    ~TriggerCountdownController();
    TriggerCountdownController(const TriggerCountdownController&) = delete;
    TriggerCountdownController& operator=(const TriggerCountdownController&) = delete;

    // Replaces any card that is up (its cancel action runs once it has left) and shows a new one.
    void show(TriggerAnnouncement announcement, int seconds, std::function<void()> onProceed,
              std::function<void()> onCancel);
    // Stops the count, lets the card leave and then runs the completion; neither of the card's
    // actions runs unless it is the completion given. Without a card the completion runs at once.
    void dismiss(std::function<void()> completion = {});

    // While a card is up, Escape anywhere cancels it as Cancel does: the card never takes the
    // keyboard, so the key is taken as a system-wide key and let go when the card leaves.
    void setHotKeys(std::weak_ptr<HotKeyCenter> hotKeys) { hotKeys_ = std::move(hotKeys); }
    static constexpr const char* escapeKeyID = "countdown.escape";

    bool isShowing() const { return window_.has_value(); }
    std::shared_ptr<TriggerCountdownModel> model() const { return model_; }
    std::optional<OverlayID> window() const { return window_; }

    // The window of a card: level 1000, on every Desktop and beside full-screen applications,
    // clear, without shadow, taking mouse events but never the keyboard.
    static OverlayStyle cardStyle();

  private:
    struct Passkey {};

  public:
    TriggerCountdownController(Passkey, OverlayHost& overlays, Displays& displays, MainLoop& loop)
        : overlays_(overlays), displays_(displays), loop_(loop) {}

  private:
    void tick(OverlayID window);
    void takeEscape(OverlayID window);
    void releaseEscape();

    OverlayHost& overlays_;
    Displays& displays_;
    MainLoop& loop_;
    std::optional<OverlayID> window_;
    std::shared_ptr<TriggerCountdownModel> model_;
    TimerHandle timer_;
    std::function<void()> onCancel_;
    std::function<void()> onProceed_;
    std::weak_ptr<HotKeyCenter> hotKeys_;
    bool holdsEscape_ = false;
};

}  // namespace ordalux
