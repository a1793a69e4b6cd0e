#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Date.h"
#include "platform/ProcessID.h"

namespace ordalux {

// How an application takes part in the user interface.
enum class ActivationPolicy { regular, accessory, prohibited };

// One running application as the workspace lists it (NSRunningApplication).
struct RunningApplication {
    Pid pid = 0;
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> localizedName;
    std::optional<std::string> location;  // the application bundle's path
    std::optional<Date> launchDate;
    bool isHidden = false;
    ActivationPolicy activationPolicy = ActivationPolicy::regular;
    bool isTerminated = false;
    bool isFinishedLaunching = true;

    bool operator==(const RunningApplication&) const = default;
};

// Notifications the workspace posts about other applications.
enum class WorkspaceNotification { didLaunchApplication, didTerminateApplication };

// Receives a notification with the application it is about (absent when the notification
// carries none).
using ApplicationNotificationHandler =
    std::function<void(const std::optional<RunningApplication>& application)>;

// The workspace: running applications, where applications live and how to open them, and
// a few system-wide settings.
class Workspace {
  public:
    virtual ~Workspace() = default;

    // Running applications, in the workspace's order.
    virtual std::vector<RunningApplication> runningApplications() = 0;
    // This program's own process ID.
    virtual Pid currentProcessID() = 0;
    // The running applications with exactly this bundle identifier, in the workspace's order.
    std::vector<RunningApplication> runningApplicationsWithBundleIdentifier(
        const std::string& bundleIdentifier) {
        std::vector<RunningApplication> out;
        for (auto& app : runningApplications())
            if (app.bundleIdentifier == bundleIdentifier) out.push_back(std::move(app));
        return out;
    }
    // Brings a running application to the front with the given activation options; false
    // when the system refused.
    virtual bool activate(Pid pid, std::uint32_t options) = 0;
    // Where the application with this bundle identifier is installed, if anywhere.
    virtual std::optional<std::string> urlForApplication(const std::string& bundleIdentifier) = 0;
    // Opens (launches, or reopens when running) the application at `location` without
    // waiting for it; `activates` false keeps it from coming to the front.
    virtual void openApplication(const std::string& location, bool activates) = 0;
    // accessibilityDisplayShouldReduceMotion, asked anew on each call.
    virtual bool accessibilityDisplayShouldReduceMotion() = 0;
    // Registers a handler for "this program became the active application", delivered on
    // the main loop; never removed.
    virtual void addDidBecomeActiveObserver(std::function<void()> handler) = 0;

    // Registers a handler for launches or quits of applications, delivered on the main loop;
    // gives back a token naming the registration.
    virtual std::uint64_t addApplicationObserver(WorkspaceNotification notification,
                                                 ApplicationNotificationHandler handler) = 0;
    // The application that receives key events (NSWorkspace.frontmostApplication).
    virtual std::optional<RunningApplication> frontmostApplication() = 0;

    // The running application with this process ID (NSRunningApplication(processIdentifier:)).
    std::optional<RunningApplication> runningApplication(Pid pid) {
        for (auto& app : runningApplications())
            if (app.pid == pid) return app;
        return std::nullopt;
    }

    // ----- Hiding, quitting and the desktop picture -----
    // Each answers whether the system accepted the request; the application may still
    // refuse or delay what it was asked.
    virtual bool hide(Pid pid) = 0;
    virtual bool unhide(Pid pid) = 0;
    // The ordinary quit request (not a forced one).
    virtual bool terminate(Pid pid) = 0;
    // Sets the picture at `fileURL` on the screen at `screenIndex` of the screen list, with
    // empty options.
    virtual bool setDesktopImage(const std::string& fileURL, std::size_t screenIndex) = 0;
};

}  // namespace ordalux
