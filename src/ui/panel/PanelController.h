#pragma once

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "app/panel/PanelModel.h"
#include "core/async/MainLoop.h"
#include "platform/MouseMonitors.h"
#include "platform/StatusBar.h"
#include "platform/qt/ScreenCoordinates.h"

class QObject;
class QVariantAnimation;

namespace ordalux {

class PanelWindow;
class PanelScroll;
class PanelClickFilter;

// How a panel controller places and resizes its window.
struct PanelControllerOptions {
    static constexpr double gap = 6;     // between the status item's window and the panel's top
    static constexpr double margin = 8;  // kept inside the screen's visible frame
    // Resizes glide; off in tests, where Qt's own animation clock does not run.
    bool animateResize = true;
    // Qt's screens, to convert the program's bottom-left frames and the pointer's place in the
    // desktop's pixels; by default asked of Qt at each use.
    std::function<DesktopSpace()> screens;
};

// The floating panel that drops down under the status item and shows the menu panel view. The
// window is made on first use and kept (each opening on a native window of its own); it is shown
// and closed on the status button's clicks, closes when the user clicks anywhere outside it and
// follows its content's size when the view asks. Showing it or clicking in it never activates
// the program: the user's frontmost application keeps the keyboard.
class PanelController final {
  public:
    // Makes the panel's content inside the given parent (once, with the window).
    using ContentFactory = std::function<QWidget*(QWidget* parent)>;
    // The size the content wants when the panel may be at most `maxHeight` tall (content that
    // can scroll fits itself into it); by default its height for its fixed width, or its size
    // hint, cut to the height allowed. Content that answers taller than allowed scrolls as a
    // whole inside the panel.
    using FittingSize = std::function<QSize(QWidget* content, int maxHeight)>;

    using Options = PanelControllerOptions;

    PanelController(PanelModel& model, MouseMonitors& mouse, MainLoop& loop, ContentFactory makeContent,
                    FittingSize fittingSize = {}, Options options = {});
    ~PanelController();
    PanelController(const PanelController&) = delete;
    PanelController& operator=(const PanelController&) = delete;

    // Opens the panel under the button when it is closed, otherwise closes it.
    void toggle(const std::shared_ptr<StatusButton>& button);
    // Closes the panel's window and undoes what opening did.
    void close();

    bool isOpen() const;
    // The window and its content; null until the first opening.
    QWidget* window() const;
    QWidget* content() const { return content_; }
    // The monitors installed at the last opening (none while closed).
    std::size_t monitorCount() const;

    // The content's fitting size as the panel uses it.
    static QSize defaultFittingSize(QWidget* content, int maxHeight);

  private:
    friend class PanelClickFilter;

    // The content's size and the panel's.
    struct Fit {
        QSize content;
        QSize panel;
        bool scrolls = false;  // the content scrolls as a whole inside the panel
    };

    PanelWindow* makePanel();
    void position(const std::shared_ptr<StatusButton>& button);
    void installMonitors();
    void applyContentConstraints(const Fit& fit);
    void removeMonitors();
    void resizeToContent();
    // A click in one of the program's own windows (the local monitor).
    void localClick(QWidget* clickedWindow);
    // A click the global monitor saw, at `at` in Qt's coordinates; on X11 it also sees clicks in
    // the program's own windows, which belong to the local monitor and the status item.
    void globalClick(QPointF at);
    DesktopSpace space() const;
    QSize fittingSizeOfContent(int maxHeight = QWIDGETSIZE_MAX) const;

    // How the open panel hangs, kept from its opening for every refit: the edge by the status
    // button stays (Qt coordinates) and the panel takes at most the room from there to the far
    // edge of the work area.
    struct Hang {
        bool fromTop = true;  // its top edge stays (the button above it); otherwise its bottom edge
        int edge = 0;         // the y of that edge
        int room = QWIDGETSIZE_MAX;
    };
    // The sizes in the room, given the content's natural size: that where it fits, otherwise
    // the content fitted to the room less the margin (its scene rows scroll); content that
    // cannot fit itself scrolls inside a panel of that height, never taller than the room.
    Fit fitInto(int room, QSize natural) const;
    int scrollBarWidth() const;

    PanelModel& model_;
    MouseMonitors& mouse_;
    MainLoop& loop_;
    ContentFactory makeContent_;
    FittingSize fittingSize_;
    Options options_;

    std::unique_ptr<PanelWindow> panel_;
    QPointer<PanelScroll> scroll_;
    QPointer<QWidget> content_;
    std::optional<MouseMonitors::MonitorToken> globalMonitor_;
    std::unique_ptr<PanelClickFilter> localMonitor_;
    std::weak_ptr<StatusButton> statusButton_;
    // Set by the last opening that found the button's screen.
    std::optional<Hang> hang_;
    // When the global monitor last closed the panel.
    std::optional<Duration> globalCloseAt_;
    QPointer<QVariantAnimation> resizeAnimation_;
    // Lets deferred work tell whether the controller still exists.
    std::shared_ptr<PanelController*> alive_;
};

}  // namespace ordalux
