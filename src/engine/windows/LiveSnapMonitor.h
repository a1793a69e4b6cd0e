#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/model/DisplayInfo.h"
#include "engine/windows/AXWindow.h"
#include "platform/MouseMonitors.h"
#include "platform/Platform.h"

namespace ordalux {

// Watches the left mouse button in other applications and, after the user dragged the
// frontmost application's focused window, nudges it onto whole points and flush with a
// close edge of its display's visible area.
class LiveSnapMonitor final : public std::enable_shared_from_this<LiveSnapMonitor> {
  public:
    static constexpr double grid = 1;
    static constexpr double edgeTolerance = 12;

    // `displays`: the displays as the display watcher knows them now.
    static std::shared_ptr<LiveSnapMonitor> create(Platform platform, MouseMonitors& mouse,
                                                   std::function<std::vector<DisplayInfo>()> displays);

    LiveSnapMonitor(const LiveSnapMonitor&) = delete;
    LiveSnapMonitor& operator=(const LiveSnapMonitor&) = delete;

    // Installs the global monitor unless one is installed.
    void start();
    // Removes the monitor and forgets a pending press; nothing when stopped.
    void stop();
    bool isStarted() const { return monitor_.has_value(); }

  private:
    struct Passkey {};

  public:
    LiveSnapMonitor(Passkey, Platform platform, MouseMonitors& mouse,
                    std::function<std::vector<DisplayInfo>()> displays);

  private:
    // The focused window of the frontmost other application as the button went down.
    struct FocusedWindow {
        AXWindow window;
        Rect frame;  // read just now
    };

    void handle(MouseEventType type);
    std::optional<FocusedWindow> focusedWindowNow();
    void handleMouseUp(const std::optional<FocusedWindow>& pressed);

    Platform platform_;
    MouseMonitors& mouse_;
    std::function<std::vector<DisplayInfo>()> displays_;
    std::optional<MouseMonitors::MonitorToken> monitor_;
    Pid ownPID_ = 0;
    std::optional<Point> downLocation_;
    std::optional<FocusedWindow> downWindow_;
};

}  // namespace ordalux
