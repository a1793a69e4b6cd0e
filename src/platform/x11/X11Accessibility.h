#pragma once

#include <chrono>
#include <set>

#include "platform/Accessibility.h"
#include "platform/x11/X11Windows.h"

namespace ordalux {

// Other programs' windows through the X server and an EWMH window manager, answered at the
// level of Accessibility attributes. Elements name an application (by process) or a client
// window (by its id). A write waits for the window manager's answer, so a read right after
// it sees where the window really is: a move the window manager constrained reads back as
// a window that did not land. A window manager too busy to answer in time is waited for by the
// next read or write of that window instead. Trust is always granted: X lets any program do this.
class X11Accessibility final : public Accessibility {
  public:
    // How long a write waits for the window manager's first answer; how long it waits for
    // the window manager to have handled a request whole; and, with a window manager that
    // cannot be asked that, how long it must have been quiet instead.
    static constexpr std::chrono::milliseconds answerTimeout{100};
    static constexpr std::chrono::milliseconds stateTimeout{1000};
    static constexpr std::chrono::milliseconds settleQuiet{15};

    explicit X11Accessibility(X11Windows& windows);

    static AXElement applicationElement(Pid pid);
    static AXElement windowElement(xcb_window_t window);
    // The client window an element names; nothing for an application element.
    static std::optional<xcb_window_t> windowOf(AXElement element);

    AXElement createApplication(Pid pid) override { return applicationElement(pid); }
    AXCopyResult copyAttributeValue(AXElement element, std::string_view attribute) override;
    AXError setAttributeValue(AXElement element, std::string_view attribute, const AXValue& value) override;
    AXError setFrame(AXElement element, Point position, Size size) override;
    // Position and size from one read of the window.
    std::optional<Rect> copyFrame(AXElement element) override;
    AXError performAction(AXElement element, std::string_view action) override;
    RemoteTokenFunction createWithRemoteToken() override { return {}; }
    bool isProcessTrusted() override { return true; }
    bool isProcessTrustedWithOptions(bool) override { return true; }
    bool accessIsUnconditional() override { return true; }

  private:
    AXCopyResult copyApplicationAttribute(Pid pid, std::string_view attribute);
    AXCopyResult copyWindowAttribute(xcb_window_t window, std::string_view attribute);
    AXError moveResize(xcb_window_t window, std::optional<Point> position, std::optional<Size> size);
    AXError setMinimized(xcb_window_t window, bool minimized);
    AXError setFullScreen(xcb_window_t window, bool fullScreen);
    void sendToRoot(xcb_window_t window, xcb_atom_t type, std::uint32_t d0, std::uint32_t d1 = 0,
                    std::uint32_t d2 = 0, std::uint32_t d3 = 0, std::uint32_t d4 = 0);
    // Waits until `done` holds of the window's facts, reading them again on each of its
    // property or configure events, for at most `timeout`.
    bool waitUntil(xcb_window_t window, unsigned want, const std::function<bool(const X11WindowFacts&)>& done,
                   std::chrono::milliseconds timeout);
    // Waits until the window manager has done everything it does in answer to the requests
    // sent so far about `window`.
    void waitUntilSettled(xcb_window_t window);
    // Before `window` is read or written again: when the window manager had not answered the
    // last write by the time it stopped waiting, waits until it has handled that write.
    void catchUp(xcb_window_t window);

    X11Windows& windows_;
    X11Connection& x_;
    // Windows whose last write the window manager had not yet answered when the write returned.
    std::set<xcb_window_t> unanswered_;
};

}  // namespace ordalux
