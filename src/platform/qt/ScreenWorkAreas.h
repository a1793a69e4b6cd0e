#pragma once

#include <QObject>
#include <QRect>

#include <functional>
#include <optional>
#include <vector>

#include "platform/Displays.h"

class QScreen;

namespace ordalux {

// Each screen's work area (what the panels and docks leave of it) in Qt's units: the one place
// every window, sheet and the panel asks, and which tells them when it changes. On X11 Qt's own
// available geometry comes from the one work area the window manager publishes for the whole
// desktop: right on one monitor, wrong on several (Qt 6.4 gives each its whole rectangle). There
// the platform's screens stand in, whose visible frames take each panel's strip off the monitor
// it lies on, converted through DesktopSpace. Process-wide, as Qt's screens are.
class ScreenWorkAreas final : public QObject {
    Q_OBJECT

  public:
    // The platform's screens (desktop pixels, bottom-left frames).
    using Source = std::function<std::vector<ScreenInfo>()>;

    static ScreenWorkAreas& shared();

    // The platform's screens stand in for Qt's available geometry on the X server (never on
    // another of Qt's platforms); without a source, or for a screen the platform does not list,
    // Qt's own counts.
    void setX11Source(Source source);
    // The platform's screens changed (a panel or a monitor came or went): read again.
    void sourceChanged();

    // The work area of `screen`, inside its geometry.
    QRect of(const QScreen& screen);
    // What the program's windows and alerts keep inside on `screen`: its work area, a unit less on
    // every side at a fractional scale.
    QRect room(const QScreen& screen);

  Q_SIGNALS:
    // A screen's work area may have changed: a panel or a monitor came or went, or Qt's screens
    // changed.
    void changed();

  private:
    ScreenWorkAreas();
    void watch(QScreen* screen);
    const std::vector<ScreenInfo>& platformScreens();

    Source source_;
    // Read once per change: the platform asks the X server for every monitor.
    std::optional<std::vector<ScreenInfo>> screens_;
};

}  // namespace ordalux
