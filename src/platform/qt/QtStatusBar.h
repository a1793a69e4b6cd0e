#pragma once

#include <QObject>

#include <QImage>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/async/MainLoop.h"
#include "platform/StatusBar.h"
#include "platform/WallClock.h"

class QScreen;

namespace ordalux {
class LogindSession;
}

namespace ordalux {

// The status bar of a Linux desktop: an item is a system tray icon. The tray has no pressed
// look (the highlight is only remembered) and tells the icon's place only when it knows it
// (often not, over D-Bus: the place is then only where the click was). Rebuild events: Qt's screen list and
// screen geometry signals, the wall clock's wake, and logind's session becoming active again (from the
// system bus's first answer on; not watched without a system bus or logind: `watchesSession()` tells).
class QtStatusBar final : public StatusBar {
  public:
    // `wallClock` (may be null) reports wakes; with `loop` logind's session is watched.
    explicit QtStatusBar(WallClock* wallClock = nullptr, MainLoop* loop = nullptr);
    ~QtStatusBar() override;
    QtStatusBar(const QtStatusBar&) = delete;
    QtStatusBar& operator=(const QtStatusBar&) = delete;

    // Whether the desktop shows tray icons at all.
    static bool isAvailable();

    std::shared_ptr<StatusItem> makeSquareItem() override;
    void addRebuildObserver(std::function<void(StatusBarRebuild)> handler) override;

    // Tells every observer of a rebuild event.
    void postRebuild(StatusBarRebuild event);

    struct Colour {
        double red = 0, green = 0, blue = 0;  // 0 to 1
    };
    // The colour the tray asks its icons to draw in, where it says one; asked whenever the icon
    // is drawn.
    std::function<std::optional<Colour>()> trayForeground;
    // A template image as the tray shows it: in the tray's foreground colour, else the text
    // colour of the desktop's light or dark palette, and ringed by a thin halo of the opposite
    // lightness, so that it shows on a tray of any colour.
    static QImage trayImage(const StatusImageRep& rep, bool isTemplate, std::optional<Colour> foreground);
    bool watchesSession() const;

  private:
    void watchScreen(QScreen* screen);

    std::unique_ptr<QObject> context_;
    std::vector<std::function<void(StatusBarRebuild)>> observers_;
    WallClock* wallClock_ = nullptr;
    std::uint64_t wallClockToken_ = 0;
    std::unique_ptr<LogindSession> session_;
};

}  // namespace ordalux
