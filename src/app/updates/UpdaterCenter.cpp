#include "app/updates/UpdaterCenter.h"

#include "core/base/AppLog.h"

namespace ordalux {

namespace {
void log(const std::string& message) { AppLog::shared().log("update check: " + message); }
}  // namespace

std::shared_ptr<UpdaterCenter> UpdaterCenter::create(Services services) {
    auto center = std::make_shared<UpdaterCenter>(Passkey{}, std::move(services));
    center->start();
    return center;
}

UpdaterCenter::UpdaterCenter(Passkey, Services services) : services_(std::move(services)) {
    if (!services_.environment) {
        services_.environment = [](const char* name) -> std::optional<std::string> {
            const char* value = std::getenv(name);
            if (!value) return std::nullopt;
            return std::string(value);
        };
    }
}

void UpdaterCenter::start() {
    UpdateFrameworkEvents events;
    std::weak_ptr<UpdaterCenter> weak = weak_from_this();
    MainLoop* loop = &services_.loop;
    // The framework may report from its own threads: every handler hops to the main thread.
    auto post = [weak, loop](std::function<void(UpdaterCenter&)> handler) {
        loop->post([weak, handler = std::move(handler)] {
            if (auto self = weak.lock()) handler(*self);
        });
    };
    events.didNotFindUpdate = [post] { post([](UpdaterCenter& self) { self.finishManualCheck(false); }); };
    events.didFindValidUpdate = [post](const std::string&) {
        post([](UpdaterCenter& self) { self.foundValidUpdate(); });
    };
    events.didFinishUpdateCycle = [post](UpdateCheckKind kind, const std::optional<std::string>& error) {
        post([kind, error](UpdaterCenter& self) { self.finishedCycle(kind, error); });
    };
    events.didAbortWithError = [post](const std::string& error) {
        post([error](UpdaterCenter& self) { self.aborted(error); });
    };
    events.willRelaunchApplication = [post] {
        post([](UpdaterCenter& self) { self.isInstallingUpdate_ = true; });
    };
    events.willShowUpdate = [post](bool userInitiated, const std::string& version) {
        post([userInitiated, version](UpdaterCenter& self) { self.willShowUpdate(userInitiated, version); });
    };
    services_.framework.start(std::move(events));

    automaticallyChecksForUpdates_ = services_.framework.automaticallyChecksForUpdates();
    services_.framework.setAutomaticallyChecksForUpdates(automaticallyChecksForUpdates_);

    if (services_.environment("ORDALUX_AUTOCHECK") == std::optional<std::string>("1")) {
        for (auto delay : {std::chrono::seconds(3), std::chrono::seconds(10)}) {
            services_.loop.after(delay, [weak] {
                if (auto self = weak.lock()) self->startManualCheck();
            });
        }
    }
}

void UpdaterCenter::setAutomaticallyChecksForUpdates(bool on) {
    automaticallyChecksForUpdates_ = on;
    changed.emit();
    services_.framework.setAutomaticallyChecksForUpdates(automaticallyChecksForUpdates_);
}

void UpdaterCenter::startManualCheck(ProgramWindow from) {
    if (manualCheckInFlight_) return;
    if (services_.framework.sessionInProgress()) {
        log("session already live, surfacing its UI");
        services_.application.activate(true);
        return;
    }
    if (!services_.framework.hasUpdateFeed()) {
        failWithoutFeed(from);
        return;
    }
    manualCheckInFlight_ = true;
    checkWindow_ = from;
    services_.framework.checkForUpdateInformation();
}

void UpdaterCenter::failWithoutFeed(ProgramWindow from) {
    // Nothing to ask: a build for a distribution leaves updating to its packages.
    log("this build has no update feed");
    AlertSpec alert;
    alert.message = "Couldn't check for updates";
    alert.informativeText =
        "This build of Ordalux has no update feed. New versions come with your distribution's packages.";
    showAlert(std::move(alert), from);
}

void UpdaterCenter::showAlert(AlertSpec alert, ProgramWindow over) {
    // Raising every window of the program would put another one over the window the user
    // asked in, and the answer would come up away from it.
    if (over == ProgramWindow::none)
        services_.application.activate(true);
    else
        services_.application.activateWindow(over, true);
    alert.window = over;
    services_.alerts.runModal(alert);
}

void UpdaterCenter::foundValidUpdate() {
    // Scheduled background checks take the framework's own course.
    if (manualCheckInFlight_) finishManualCheck(true);
}

void UpdaterCenter::finishManualCheck(bool updateFound) {
    if (!manualCheckInFlight_) return;
    manualCheckInFlight_ = false;
    if (updateFound) {
        log("newer version on feed, deferring UI launch");
        pendingFullCheck_ = true;
        return;
    }
    log("up to date (" + services_.version + ")");
    AlertSpec alert;
    alert.message = "You're up to date";
    alert.informativeText = "Ordalux " + services_.version + " is the latest version.";
    showAlert(std::move(alert), checkWindow_);
}

void UpdaterCenter::finishedCycle(UpdateCheckKind kind, const std::optional<std::string>& error) {
    if (kind != UpdateCheckKind::updateInformation) return;
    if (pendingFullCheck_) {
        pendingFullCheck_ = false;
        launchFullCheckWhenSessionFrees(0);
        return;
    }
    // The user's check ended without saying found, not found or failed: it must not leave
    // "Check for Updates…" dead for the rest of the run.
    if (manualCheckInFlight_) {
        if (error) {
            log("aborted \u2014 " + *error);
            failManualCheck();
        } else {
            manualCheckInFlight_ = false;
            log("ended without an answer");
        }
    }
}

void UpdaterCenter::launchFullCheckWhenSessionFrees(int attempt) {
    if (services_.framework.sessionInProgress()) {
        if (attempt <= maxSessionWaits - 1) {
            std::weak_ptr<UpdaterCenter> weak = weak_from_this();
            services_.loop.after(sessionWait, [weak, attempt] {
                if (auto self = weak.lock()) self->launchFullCheckWhenSessionFrees(attempt + 1);
            });
        } else {
            log("session stayed busy, surfacing existing UI");
            services_.application.activate(true);
        }
        return;
    }
    log("presenting update UI (after " + std::to_string(attempt) + " waits)");
    services_.framework.checkForUpdates();
}

void UpdaterCenter::aborted(const std::string& error) {
    log("aborted \u2014 " + error);
    failManualCheck();
}

void UpdaterCenter::failManualCheck() {
    if (!manualCheckInFlight_) return;
    manualCheckInFlight_ = false;
    AlertSpec alert;
    alert.message = "Couldn't check for updates";
    alert.informativeText = "Make sure you're connected to the internet, then try again.";
    showAlert(std::move(alert), checkWindow_);
}

void UpdaterCenter::willShowUpdate(bool userInitiated, const std::string& displayVersion) {
    if (userInitiated) return;
    log("scheduled update " + displayVersion + ", activating to show alert");
    services_.application.activate(true);
}

}  // namespace ordalux
