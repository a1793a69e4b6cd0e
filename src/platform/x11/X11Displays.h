#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Displays.h"
#include "platform/x11/X11Monitors.h"

namespace ordalux {

// The RandR monitors as displays. A display's number stays the same for as long as the
// program runs; its identity (vendor, model, serial) comes from the EDID, or, for a monitor
// without one, from its name (vendor and model 0, the serial a hash of the name). The
// visible frame is the monitor less the strips panels on it keep (their struts), or, where
// no panel tells, the monitor's part of the window manager's work area.
class X11Displays final : public Displays {
  public:
    explicit X11Displays(X11Monitors& monitors, X11Connection& connection);
    ~X11Displays() override;

    std::optional<std::uint32_t> activeDisplayCount() override;
    std::optional<std::vector<DisplayID>> activeDisplayList(std::uint32_t maxDisplays) override;
    Rect displayBounds(DisplayID display) override;
    std::optional<std::string> displayUUID(DisplayID display) override;
    std::uint32_t vendorNumber(DisplayID display) override;
    std::uint32_t modelNumber(DisplayID display) override;
    std::uint32_t serialNumber(DisplayID display) override;
    bool isBuiltin(DisplayID display) override;
    std::vector<ScreenInfo> screens() override;
    // Called on the main loop, by the event pump, once per display and change after a
    // monitor or screen change.
    void registerReconfigurationCallback(DisplayReconfigurationCallback callback) override;

    // Called on the main loop once the events of a run have been handled, when the visible
    // frames may have changed: a monitor or the screen changed, or a panel came, went or took
    // another strip (the window manager then publishes its work area or client list anew).
    // Unlike a reconfiguration, a panel leaves the desk as it was.
    std::function<void()> onVisibleFramesChange;

    // The identity numbers of a monitor.
    static EdidIdentity identityOf(const X11Monitor& monitor);

  private:
    struct Known {
        DisplayID id = 0;
        X11Monitor monitor;
        Rect frame;  // global coordinates
    };
    std::vector<Known> current();
    const Known* find(DisplayID id);
    DisplayID idFor(const X11Monitor& monitor);
    void onChange();
    // What the visible frames are made of: the panels' strips, else the window manager's work area.
    struct Areas {
        std::optional<std::vector<X11Strut>> struts;
        std::optional<Rect> workArea;
    };
    Areas readAreas();
    // Each display's visible frame (global coordinates), in the order of `displays`.
    using VisibleFrames = std::vector<std::pair<DisplayID, Rect>>;
    VisibleFrames visibleFrames(const std::vector<Known>& displays, const Areas& areas);
    // Tells of a change of the visible frames once the run of events is over: the monitors
    // changed, or the visible frames differ from those last told (at first, read).
    void tellVisibleFrames();

    X11Monitors& monitors_;
    X11Connection& x_;
    std::map<std::string, DisplayID> ids_;  // by monitor name
    DisplayID nextID_ = 1;
    std::vector<Known> last_;
    std::vector<DisplayReconfigurationCallback> callbacks_;
    int handler_ = 0;
    int caughtUpHandler_ = 0;
    std::optional<VisibleFrames> toldFrames_;
    // What the events since the last telling say.
    bool monitorsChanged_ = false;
    bool areasMayHaveChanged_ = false;
};

}  // namespace ordalux
