#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <vector>

#include "platform/Workspace.h"
#include "platform/x11/DesktopEntries.h"
#include "platform/x11/X11Windows.h"

namespace ordalux {

// Running applications are the processes owning client windows. Each is known by its
// desktop entry (found from the window's class names): the entry's id stands for the bundle
// identifier, its Name= for the name and its file for the location. A program without an
// entry is known by its window class. Opening an application runs its entry's Exec line.
class X11Workspace final : public Workspace {
  public:
    X11Workspace(X11Windows& windows, DesktopEntries entries = DesktopEntries{});
    ~X11Workspace() override;

    std::vector<RunningApplication> runningApplications() override;
    Pid currentProcessID() override;
    std::optional<std::string> urlForApplication(const std::string& bundleIdentifier) override;
    void openApplication(const std::string& location, bool activates) override;
    bool accessibilityDisplayShouldReduceMotion() override { return false; }
    // Runs when one of this program's own windows becomes the active window.
    void addDidBecomeActiveObserver(std::function<void()> handler) override;

    DesktopEntries& entries() { return entries_; }

  private:
    // Reads the desktop entries again when a lookup missed, at most every few seconds.
    bool rescanAfterMiss();
    void onEvent(const xcb_generic_event_t& event);

    X11Windows& windows_;
    DesktopEntries entries_;
    std::chrono::steady_clock::time_point lastRescan_;
    std::map<Pid, std::optional<Date>> launchDates_;
    std::vector<std::function<void()>> activeObservers_;
    bool ownActive_ = false;
    int handler_ = 0;
};

}  // namespace ordalux
