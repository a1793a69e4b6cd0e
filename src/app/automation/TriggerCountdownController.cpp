#include "app/automation/TriggerCountdownController.h"

#include "core/model/HotKeyCombo.h"
#include "engine/automation/HotKeyCenter.h"
#include "platform/SyntheticInput.h"

namespace ordalux {

double TriggerCountdownModel::ringFraction() const {
    if (totalSeconds_ < 1) return 0;
    return static_cast<double>(shownSeconds()) / totalSeconds_;
}

std::shared_ptr<TriggerCountdownController> TriggerCountdownController::make(OverlayHost& overlays,
                                                                             Displays& displays,
                                                                             MainLoop& loop) {
    return std::make_shared<TriggerCountdownController>(Passkey{}, overlays, displays, loop);
}

OverlayStyle TriggerCountdownController::cardStyle() {
    // The card takes clicks (its Cancel) but never the keyboard.
    return OverlayStyle{};
}

void TriggerCountdownController::show(TriggerAnnouncement announcement, int seconds,
                                      std::function<void()> onProceed, std::function<void()> onCancel) {
    // A card still up leaves, and its cancel action runs once it has left.
    dismiss(onCancel_);
    onCancel_ = std::move(onCancel);
    onProceed_ = std::move(onProceed);

    auto model = std::make_shared<TriggerCountdownModel>(std::move(announcement), seconds);
    const OverlayID window = overlays_.createOverlay(cardStyle(), model);
    std::weak_ptr<TriggerCountdownController> weak = weak_from_this();
    // Cancel acts only while its card is the one up: a card that is leaving, also one just
    // replaced by a newer card, can no longer cancel anything.
    model->onCancelTapped = [weak, window] {
        auto self = weak.lock();
        if (self && self->window_ == window) self->dismiss(self->onCancel_);
    };

    const std::vector<ScreenInfo> screens = displays_.screens();
    if (!screens.empty()) {
        const Rect& visible = screens.front().visibleFrame;  // the primary screen, with the menu bar
        // Measured in that screen's units, as the gap above it is.
        const Size size = overlays_.fittingSize(window, visible);
        const double inset = topInset * overlays_.pixelsPerUnit(visible);
        overlays_.setFrame(window, Rect::make(visible.midX() - size.width / 2,
                                              visible.maxY() - size.height - inset, size.width, size.height));
    }
    overlays_.orderFrontRegardless(window);
    window_ = window;
    model_ = model;
    takeEscape(window);

    timer_ = loop_.every(tickInterval, Duration{0}, [weak, window, &loop = loop_] {
        loop.post([weak, window] {
            if (auto self = weak.lock()) self->tick(window);
        });
    });
}

void TriggerCountdownController::tick(OverlayID window) {
    // A tick of a card that was replaced or dismissed changes nothing.
    if (!model_ || window_ != window) return;
    --model_->secondsLeft_;
    model_->changed();
    if (model_->secondsLeft_ < 1) dismiss(onProceed_);
}

void TriggerCountdownController::takeEscape(OverlayID window) {
    auto hotKeys = hotKeys_.lock();
    if (!hotKeys) return;
    std::weak_ptr<TriggerCountdownController> weak = weak_from_this();
    // Refused when another program holds Escape: the card's Cancel button still works.
    holdsEscape_ = hotKeys
                       ->registerKey(escapeKeyID, "Cancel countdown", HotKeyCombo{VirtualKey::escape, 0},
                                     [weak, window] {
                                         auto self = weak.lock();
                                         if (self && self->window_ == window) self->dismiss(self->onCancel_);
                                     })
                       .accepted;
}

void TriggerCountdownController::releaseEscape() {
    if (!holdsEscape_) return;
    holdsEscape_ = false;
    if (auto hotKeys = hotKeys_.lock()) hotKeys->unregister(escapeKeyID);
}

TriggerCountdownController::~TriggerCountdownController() { releaseEscape(); }

void TriggerCountdownController::dismiss(std::function<void()> completion) {
    releaseEscape();
    timer_.cancel();
    timer_ = TimerHandle{};
    onCancel_ = nullptr;
    onProceed_ = nullptr;
    if (model_) {
        auto model = std::move(model_);
        model_.reset();
        model->isDismissing_ = true;
        model->changed();
    }
    if (!window_) {
        if (completion) completion();
        return;
    }
    const OverlayID window = *window_;
    window_.reset();
    loop_.after(exitDelay, [&overlays = overlays_, window, completion = std::move(completion)] {
        overlays.orderOut(window);
        if (completion) completion();
    });
}

}  // namespace ordalux
