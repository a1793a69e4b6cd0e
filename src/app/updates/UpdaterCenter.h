#pragma once

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/async/MainLoop.h"
#include "core/base/Signal.h"
#include "platform/Alerts.h"
#include "platform/Application.h"
#include "platform/UpdateFramework.h"

namespace ordalux {

// Connects the program to the update framework: mirrors its automatic-checking switch for the
// Settings window, runs the check the user asks for (silently first, the framework's full
// check only when there is something to install, "You're up to date" otherwise), and brings
// the program forward when the framework is about to show something. A build without an
// update feed answers the user's check at once that it couldn't check, and why. One instance
// per process, made by the composition root.
class UpdaterCenter final : public std::enable_shared_from_this<UpdaterCenter> {
  public:
    static constexpr int maxSessionWaits = 15;  // 15 × 0.2 s
    static constexpr Duration sessionWait = std::chrono::milliseconds(200);

    struct Services {
        MainLoop& loop;
        UpdateFramework& framework;
        Alerts& alerts;
        Application& application;
        std::string version = "dev";
        // The process environment; getenv when empty.
        std::function<std::optional<std::string>(const char*)> environment;
    };

    // Starts the framework with this object receiving its events, mirrors the automatic
    // switch, and schedules the checks ORDALUX_AUTOCHECK=1 asks for (3 s and 10 s later).
    static std::shared_ptr<UpdaterCenter> create(Services services);

    // Emitted when automaticallyChecksForUpdates is written.
    Signal<> changed;

    bool automaticallyChecksForUpdates() const { return automaticallyChecksForUpdates_; }
    void setAutomaticallyChecksForUpdates(bool on);

    // The check the user asks for; `from` is the window they asked in (none from the panel):
    // its answer goes over that window.
    void startManualCheck(ProgramWindow from = ProgramWindow::none);

    bool manualCheckInFlight() const { return manualCheckInFlight_; }
    bool pendingFullCheck() const { return pendingFullCheck_; }
    bool isInstallingUpdate() const { return isInstallingUpdate_; }
    // Asked by the framework: reminders of scheduled updates may be gentle.
    static bool supportsGentleScheduledUpdateReminders() { return true; }

  private:
    struct Passkey {};

  public:
    UpdaterCenter(Passkey, Services services);

  private:
    void start();
    void foundValidUpdate();
    void finishManualCheck(bool updateFound);
    void finishedCycle(UpdateCheckKind kind, const std::optional<std::string>& error);
    void aborted(const std::string& error);
    void willShowUpdate(bool userInitiated, const std::string& displayVersion);
    void launchFullCheckWhenSessionFrees(int attempt);
    void failManualCheck();
    void failWithoutFeed(ProgramWindow from);
    // Brings the program forward (the window first, when there is one) and shows the alert over it.
    void showAlert(AlertSpec alert, ProgramWindow over);

    Services services_;
    bool manualCheckInFlight_ = false;
    ProgramWindow checkWindow_ = ProgramWindow::none;  // where the last check was asked for
    bool pendingFullCheck_ = false;
    bool isInstallingUpdate_ = false;  // kept for the termination path; nothing reads it yet
    bool automaticallyChecksForUpdates_ = false;
};

}  // namespace ordalux
