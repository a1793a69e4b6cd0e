#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "platform/DesktopPicture.h"
#include "platform/Workspace.h"
#include "platform/linux/DesktopEntries.h"
#include "platform/x11/X11Presence.h"
#include "platform/x11/X11Windows.h"
#include "platform/x11/X11XSettings.h"

namespace ordalux {

// Running applications are the processes owning client windows. Each is known by its
// desktop entry (found from the window's class names): the entry's id stands for the bundle
// identifier, its Name= for the name and its file for the location. A program without an
// entry is known by its window class. This program's own process is always known by its own
// id (the one its installed applications leave out), whatever entry or class its windows
// would point to. Other copies of this program are running applications too, with or without
// windows, known by the identifier their presence on the display gives. Opening an
// application runs its entry's Exec line.
class X11Workspace final : public Workspace {
  public:
    X11Workspace(X11Windows& windows, DesktopEntries entries = DesktopEntries{});
    ~X11Workspace() override;

    std::vector<RunningApplication> runningApplications() override;
    Pid currentProcessID() override;
    std::optional<std::string> urlForApplication(const std::string& bundleIdentifier) override;
    void openApplication(const std::string& location, bool activates) override;
    // The desktop's own switch (XSETTINGS: animations off); motion stays on without one.
    bool accessibilityDisplayShouldReduceMotion() override { return settings_ && settings_->reducesMotion(); }
    // Runs when one of this program's own windows becomes the active window.
    void addDidBecomeActiveObserver(std::function<void()> handler) override;
    // Launches and quits are read from the window manager's client list: a process whose
    // first window appears has launched, one whose last window went has quit. Another copy
    // of this program launches and quits with its presence on the display.
    std::uint64_t addApplicationObserver(WorkspaceNotification notification,
                                         ApplicationNotificationHandler handler) override;
    // The owner of the active window.
    std::optional<RunningApplication> frontmostApplication() override;
    // Activates the application's topmost window.
    bool activate(Pid pid, std::uint32_t options) override;
    // Iconifies the application's windows, and remembers them for unhide.
    bool hide(Pid pid) override;
    bool unhide(Pid pid) override;
    // Asks each window of the application to close, as its close button would; a window that
    // cannot be asked politely is left alone (never killed).
    bool terminate(Pid pid) override;
    // Sets the picture of the monitor at that place of the screen list through the setter
    // handed over (the running desktop's own way); a picture that is not a readable local
    // file, or a screen that does not exist, fails with a log line and changes nothing.
    bool setDesktopImage(const std::string& fileURL, std::size_t screenIndex) override;
    void setDesktopPictures(DesktopPictureSetter* setter) { pictures_ = setter; }
    // Lists the other copies the presence sees, and tells of their launches and quits.
    void setPresence(X11Presence* presence);
    void setDesktopSettings(const X11XSettings* settings) { settings_ = settings; }
    // The local path a file URL names (percent escapes decoded); nothing for any other URL.
    static std::optional<std::string> pathOfFileURL(const std::string& url);

    DesktopEntries& entries() { return entries_; }

  private:
    // Reads the desktop entries again when a lookup missed, at most every few seconds.
    bool rescanAfterMiss();
    // Names another program's process by its windows: their desktop entry, else their class
    // (the entries are read again after a miss once per listing).
    void name(RunningApplication& app, const std::vector<const X11WindowFacts*>& windows, bool& rescanned);
    void onEvent(const xcb_generic_event_t& event);
    void noticeClientListChange();
    // The application's client windows, bottom to top.
    std::vector<X11WindowFacts> windowsOf(Pid pid, unsigned want);
    void sendToRoot(xcb_window_t window, xcb_atom_t type, std::uint32_t d0 = 0, std::uint32_t d1 = 0,
                    std::uint32_t d2 = 0);
    // Raises and focuses the window (deiconifying it), through the window manager when there is one.
    void raise(xcb_window_t window);
    // Waits (a short while at most) until the window manager has shown the window again.
    void waitUntilShown(xcb_window_t window);

    X11Windows& windows_;
    DesktopEntries entries_;
    std::chrono::steady_clock::time_point lastRescan_;
    std::map<Pid, std::optional<Date>> launchDates_;
    std::vector<std::function<void()>> activeObservers_;
    bool ownActive_ = false;
    struct Observer {
        std::uint64_t token;
        WorkspaceNotification notification;
        ApplicationNotificationHandler handler;
    };
    std::vector<Observer> appObservers_;
    std::uint64_t nextToken_ = 1;
    std::map<Pid, RunningApplication> known_;  // the applications last seen, while observed
    std::map<Pid, std::vector<xcb_window_t>> hiddenByUs_;
    int handler_ = 0;
    DesktopPictureSetter* pictures_ = nullptr;
    X11Presence* presence_ = nullptr;
    const X11XSettings* settings_ = nullptr;
};

}  // namespace ordalux
