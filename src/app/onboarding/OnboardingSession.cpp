#include "app/onboarding/OnboardingSession.h"

#include "app/analytics/Analytics.h"
#include "app/controller/AppController.h"
#include "app/prefs/Prefs.h"

namespace ordalux {

std::shared_ptr<OnboardingSession> OnboardingSession::create(Services services) {
    return std::make_shared<OnboardingSession>(Passkey{}, std::move(services));
}

void OnboardingSession::showIfNeeded() {
    if (services_.prefs.hasOnboarded()) return;
    recordedExit_ = false;
    triedDemo_ = false;
    std::weak_ptr<OnboardingSession> weak = weak_from_this();
    ViewInputs inputs;
    if (auto running = controller.lock()) {
        Analytics* analytics = services_.analytics;
        // The demonstration keeps the controller it started on; every run of it, however it
        // ends, sends one value moment.
        inputs.runDemo = [running, weak, analytics](DemoCompletion completion) {
            if (auto self = weak.lock()) self->triedDemo_ = true;
            running->demonstrateSnapBack(
                [analytics, completion = std::move(completion)](
                    SnapBackDemo::Outcome outcome, int moved, std::optional<SnapBackDemo::Blocker> blocker) {
                    std::optional<std::string> reason;
                    if (blocker) reason = SnapBackDemo::toString(*blocker);
                    if (analytics)
                        analytics->trackOnboardingValueMoment(SnapBackDemo::toString(outcome), moved, reason);
                    if (completion) completion(outcome, moved, blocker);
                });
        };
    }
    inputs.onDone = [weak](const std::string& reason) {
        if (auto self = weak.lock()) self->done(reason);
    };
    showing_ = true;
    if (services_.openWindow) services_.openWindow(std::move(inputs));
}

void OnboardingSession::done(const std::string& reason) {
    services_.prefs.setHasOnboarded(true);
    if (services_.analytics) services_.analytics->trackOnboardingCompleted();
    if (!recordedExit_) recordExit(reason);
    if (showing_ && services_.closeWindow) services_.closeWindow();
    showing_ = false;
}

void OnboardingSession::windowWillClose() {
    if (!recordedExit_) recordExit("close");
    showing_ = false;
}

void OnboardingSession::recordExit(const std::string& reason) {
    recordedExit_ = true;
    // The permission now, not as the view's last poll saw it.
    const bool ready = services_.hasAccessibility && services_.hasAccessibility();
    Analytics* analytics = services_.analytics;
    if (!analytics) return;
    analytics->trackOnboardingExit(reason, ready);
    if (ready && !controller.expired() && !triedDemo_)
        analytics->trackOnboardingValueMoment("skipped", 0, std::nullopt);
}

}  // namespace ordalux
