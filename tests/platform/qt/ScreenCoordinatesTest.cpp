#include "platform/qt/ScreenCoordinates.h"

#include <QWidget>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/qt/QtOverlayHost.h"

namespace ordalux {
namespace {

// Desks as Qt describes them: each screen's geometry in Qt's units and its scale factor. The
// X server's pixels of each are in the comments.
struct DeskCase {
    std::string name;
    std::vector<ScaledScreen> screens;  // the primary one first
    Point desktop;                      // a pointer's place as the platform reads it
    QPointF qt;                         // the same place in Qt's coordinates
    Rect bottomLeftFrame;               // a frame in the platform's bottom-left desktop pixels
    QRect qtFrame;                      // the Qt window frame that covers it
};
void PrintTo(const DeskCase& c, std::ostream* os) { *os << c.name; }

class DesktopSpaceTest : public ::testing::TestWithParam<DeskCase> {};

TEST_P(DesktopSpaceTest, ConvertsThePointerAndFramesAsQtConvertsItsOwn) {
    const DeskCase& c = GetParam();
    const DesktopSpace space(c.screens);
    const QPointF qt = space.fromDesktop(c.desktop);
    EXPECT_DOUBLE_EQ(qt.x(), c.qt.x());
    EXPECT_DOUBLE_EQ(qt.y(), c.qt.y());
    // Back to the server's pixels (root coordinates) where the point came from.
    const QPointF root = space.toRoot(qt);
    const QPoint primaryCorner = c.screens.front().geometry.topLeft();
    EXPECT_DOUBLE_EQ(root.x(), c.desktop.x + primaryCorner.x());
    EXPECT_DOUBLE_EQ(root.y(), c.desktop.y + primaryCorner.y());
    EXPECT_EQ(space.frameFromDesktop(c.bottomLeftFrame), c.qtFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Desks, DesktopSpaceTest,
    ::testing::Values(
        // 3840 × 2160 pixels.
        DeskCase{"QT_SCALE_FACTOR=2",
                 {{QRect(0, 0, 1920, 1080), 2}},
                 Point{1800, 60},
                 QPointF(900, 30),
                 Rect::make(1600, 1400, 640, 400),
                 QRect(800, 180, 320, 200)},
        // 1600 × 1000 pixels.
        DeskCase{"QT_SCALE_FACTOR=1.25",
                 {{QRect(0, 0, 1280, 800), 1.25}},
                 Point{1000, 125},
                 QPointF(800, 100),
                 Rect::make(500, 500, 400, 250),
                 QRect(400, 200, 320, 200)},
        // Qt's factor for an Xft.dpi of 192 on its base of 96.
        DeskCase{"Xft.dpi: 192",
                 {{QRect(0, 0, 1920, 1080), 192.0 / 96}},
                 Point{3, 5},
                 QPointF(1.5, 2.5),
                 Rect::make(0, 0, 3840, 2160),
                 QRect(0, 0, 1920, 1080)},
        // A 3840 × 2160 primary at 2 and a 1920 × 1080 screen at 1 right of it (pixels from
        // 3840): each keeps its top-left corner, so Qt's coordinates leave a gap between them.
        DeskCase{"the primary at 2, the pointer on a screen at 1",
                 {{QRect(0, 0, 1920, 1080), 2}, {QRect(3840, 0, 1920, 1080), 1}},
                 Point{4000, 100},
                 QPointF(4000, 100),
                 Rect::make(3840 + 800, 2160 - 300, 400, 300),
                 QRect(3840 + 800, 0, 400, 300)},
        DeskCase{"the primary at 2, the pointer on it beside a screen at 1",
                 {{QRect(0, 0, 1920, 1080), 2}, {QRect(3840, 0, 1920, 1080), 1}},
                 Point{3000, 100},
                 QPointF(1500, 50),
                 Rect::make(1000, 0, 400, 300),
                 QRect(500, 930, 200, 150)},
        // The primary at 1 right of a 3840 × 2160 screen at 2: the platform counts from the
        // primary's corner, pixels 3840 into the root window.
        DeskCase{"the primary at 1, the pointer on a screen at 2 left of it",
                 {{QRect(3840, 0, 1920, 1080), 1}, {QRect(0, 0, 1920, 1080), 2}},
                 Point{-3840 + 1000, 300},
                 QPointF(500, 150),
                 Rect::make(-3840 + 400, 1080 - 400, 800, 400),
                 QRect(200, 0, 400, 200)},
        // Unscaled, the primary away from the root's corner: only the origins differ.
        DeskCase{"unscaled, the primary below another screen",
                 {{QRect(0, 1080, 1920, 1080), 1}, {QRect(0, 0, 1920, 1080), 1}},
                 Point{100, 100},
                 QPointF(100, 1180),
                 Rect::make(0, 0, 1920, 1080),
                 QRect(0, 1080, 1920, 1080)}));

TEST(DesktopSpaceTest, SizesAreMeasuredInThePixelsOfTheScreenTheyAreOn) {
    const DesktopSpace space({{QRect(0, 0, 1920, 1080), 2}, {QRect(3840, 0, 1280, 800), 1.25}});
    EXPECT_EQ(space.sizeToDesktop(QSizeF(300, 100), QPointF(960, 540)), (Size{600, 200}));
    EXPECT_EQ(space.sizeToDesktop(QSizeF(300, 100), QPointF(4000, 400)), (Size{375, 125}));
    // By a frame in the platform's bottom-left pixels: the primary at 2 right of a screen at 1 in
    // the root's corner, 1800 pixels high.
    const DesktopSpace mixed({{QRect(1920, 0, 1440, 900), 2}, {QRect(0, 0, 1920, 1080), 1}});
    EXPECT_EQ(mixed.sizeToDesktop(QSizeF(300, 100), Rect::make(0, 0, 2880, 1740)), (Size{600, 200}));
    EXPECT_EQ(mixed.sizeToDesktop(QSizeF(300, 100), Rect::make(-1920, 720, 1920, 1080)), (Size{300, 100}));
}

// The countdown card and the display labels are placed by the program in the desktop's pixels:
// their Qt windows cover the same place at any scale, at the size their content wants.
TEST(DesktopSpaceTest, AnOverlayWindowCoversItsFrameInTheDesktopsPixels) {
    QtOverlayHost overlays({.screens =
                                [] {
                                    return DesktopSpace({{QRect(0, 0, 1920, 1080), 2}});
                                },
                            .makeView =
                                [](const std::shared_ptr<OverlayContent>&, QWidget* window) {
                                    auto* view = new QWidget(window);
                                    view->setFixedSize(300, 100);
                                    return view;
                                }});
    const OverlayID id = overlays.createOverlay(OverlayStyle{}, std::make_shared<OverlayContent>());
    const Size size = overlays.fittingSize(id, Rect::make(0, 0, 3840, 2160));
    EXPECT_EQ(size, (Size{600, 200}));
    // Centred at the top of a 3840 × 2160 screen, 40 pixels down.
    overlays.setFrame(id,
                      Rect::make(1920 - size.width / 2, 2160 - 40 - size.height, size.width, size.height));
    EXPECT_EQ(overlays.window(id)->geometry(), QRect(810, 20, 300, 100));
    overlays.orderOut(id);
}

}  // namespace
}  // namespace ordalux
