#include "ui/settings/DisplayLabelView.h"

#include <QCoreApplication>

#include <memory>

#include <gtest/gtest.h>

#include "app/editing/DisplayIdentifier.h"
#include "platform/qt/QtOverlayHost.h"

namespace ordalux {
namespace {

// "Identify" puts a window over a whole display; the window itself is only the plate with the
// name, in the middle of that display, cut to its rounded outline: nothing else of the display
// is covered, shadowed or dimmed, with a compositor or without.
TEST(DisplayLabelView, TheWindowIsThePlateInTheMiddleOfTheDisplay) {
    QtOverlayHost overlays({.screens =
                                [] {
                                    return DesktopSpace({{QRect(0, 0, 1440, 900), 1}});
                                },
                            .makeView = displayLabelViews()});
    const OverlayID id = overlays.createOverlay(DisplayIdentifier::style(),
                                                std::make_shared<DisplayIdentifier::Label>("Studio"));
    // A second display to the right of the main one, 1920 × 1080, its top 200 above the main one's.
    overlays.setFrame(id, Rect::make(1440, 20, 1920, 1080));
    overlays.orderFrontRegardless(id);
    QCoreApplication::processEvents();

    QWidget* window = overlays.window(id);
    ASSERT_NE(window, nullptr);
    const QRect display(1440, -200, 1920, 1080);
    EXPECT_LT(window->width(), 400);
    EXPECT_LT(window->height(), 120);
    EXPECT_GT(window->width(), window->height());
    EXPECT_LE(std::abs(window->geometry().center().x() - display.center().x()), 1);
    EXPECT_LE(std::abs(window->geometry().center().y() - display.center().y()), 1);
    const QRegion shape = window->mask();
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    EXPECT_TRUE(shape.contains(QPoint(window->width() / 2, window->height() / 2)));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowTransparentForInput));
    overlays.orderOut(id);
}

}  // namespace
}  // namespace ordalux
