#pragma once

#include <QRect>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

#include "platform/OverlayHost.h"
#include "platform/qt/ScreenCoordinates.h"

namespace ordalux {

// A view that draws only part of its frame (a card with room around it, a label in the middle
// of a display). It makes its window that part alone: a compositor that shadows or dims every
// window then does so only under what is drawn.
class PartialOverlayView {
  public:
    virtual ~PartialOverlayView() = default;
    // The size of the frame the program plans the window with.
    virtual QSize frameSize() const = 0;
    // Places the window for the frame the program chose (in Qt's coordinates).
    virtual void placeIn(const QRect& frame) = 0;
};

// Makes the view of an overlay's content inside its window; null for content it does not know.
using OverlayViewFactory =
    std::function<QWidget*(const std::shared_ptr<OverlayContent>& content, QWidget* window)>;

struct QtOverlayHostOptions {
    // Qt's screens, to convert the program's frames in the desktop's pixels; by default asked
    // of Qt at each use.
    std::function<DesktopSpace()> screens;
    // The views the program shows in overlays (the countdown card); none: empty windows.
    OverlayViewFactory makeView;
};

// Overlay windows on Qt: frameless tool windows above the others that never take the keyboard
// (Linux has no window that takes keys without activating; a card that took focus would take
// the user's typing). On X11 the window manager leaves them alone and they ask compositors for
// no shadow. Frames and sizes are in the desktop's pixels, in the program's bottom-left
// coordinates, and converted to Qt's units here.
class QtOverlayHost final : public OverlayHost {
  public:
    using ViewFactory = OverlayViewFactory;
    using Options = QtOverlayHostOptions;

    explicit QtOverlayHost(Options options = {});
    ~QtOverlayHost() override;
    QtOverlayHost(const QtOverlayHost&) = delete;
    QtOverlayHost& operator=(const QtOverlayHost&) = delete;

    OverlayID createOverlay(const OverlayStyle& style, std::shared_ptr<OverlayContent> content) override;
    Size fittingSize(OverlayID window, const Rect& area) override;
    double pixelsPerUnit(const Rect& area) override;
    void setFrame(OverlayID window, const Rect& frame) override;
    void orderFrontRegardless(OverlayID window) override;
    void orderOut(OverlayID window) override;

    // The window of an overlay that has not been ordered out; null otherwise.
    QWidget* window(OverlayID window) const;
    // The view inside it.
    QWidget* view(OverlayID window) const;

  private:
    struct Entry {
        std::unique_ptr<QWidget> window;
        QWidget* view = nullptr;
        // Asks for no shadow when first shown.
        bool withoutShadow = false;
    };
    DesktopSpace space() const;
    // Asks the window manager and the compositor for a window without a shadow (X11 only).
    static void askForNoShadow(QWidget* window);

    Options options_;
    std::map<OverlayID, Entry> windows_;
    OverlayID lastID_ = 0;
};

}  // namespace ordalux
