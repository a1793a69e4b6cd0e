// A window moved across two monitors of unequal height, most of it on one while its middle is on
// the other or on neither: its least size follows the monitor it is mostly on. Qt counts a window
// on the monitor under its middle; the program fits it to the one its frame overlaps most, and
// the window settles there all the same.
//
// Qt reads its screens when it starts: the desk is an X server with Openbox of the test's own,
// and the program runs on it in a process of its own (this binary again).

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/sim/SimUserDefaults.h"
#include "platform/x11/XServerSupport.h"
#include "ui/kit/Motion.h"
#include "ui/kit/WindowFrames.h"
#include "x11windows/Desk.h"
#include "x11windows/EventsUntil.h"

namespace ordalux {
namespace {

// A tall monitor of 1920 x 1080 on the left and a short one of 1280 x 600 beside it, their tops
// level; both at 1.
const QRect tall(0, 0, 1920, 1080);
const QRect shortOne(1920, 0, 1280, 600);

// The window's content needs more height than the short monitor has.
constexpr int leastHeight = 700;

TEST(AcrossUnequalMonitorsTest, AWindowMostlyOnTheTallMonitorTakesItsLeastSizeFromIt) {
    std::string whyNot;
    if (!x11test::XServer::shared(true, &whyNot)) ORDALUX_SKIP_OR_FAIL_WITHOUT_X_SERVER(true, whyNot);
    auto server = x11test::startDesk(
        "3200x1080x24",
        {{"TALL", "1920/508x1080/286+0+0", "screen"}, {"SHORT", "1280/339x600/159+1920+0", "none"}}, &whyNot);
    ASSERT_TRUE(server) << whyNot;
    const auto child = x11test::runChildTests(server->display(), {}, "AcrossUnequalMonitorsChild.DISABLED_*",
                                              std::chrono::seconds(120));
    EXPECT_TRUE(child.passed) << child.output;
}

std::string describePlace(const std::optional<QRect>& r) {
    if (!r) return "nowhere";
    return std::to_string(r->width()) + "x" + std::to_string(r->height()) + " at " + std::to_string(r->x()) +
           "," + std::to_string(r->y());
}

// Run by AcrossUnequalMonitorsTest in a process of its own, on its desk.
TEST(AcrossUnequalMonitorsChild, DISABLED_AWindowMostlyOnTheTallMonitorTakesItsLeastSizeFromIt) {
    ASSERT_NE(std::getenv("ORDALUX_X11_TEST_CHILD"), nullptr);
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "the desk is not two monitors";
    ASSERT_NE(QGuiApplication::screenAt(shortOne.center()), QGuiApplication::screenAt(tall.center()));
    x11test::Desk desk(std::getenv("DISPLAY"));
    ASSERT_TRUE(desk.ready());
    Motion::setInstant(true);
    // The window's own area is 500 wide; on the short monitor it is as tall as its room there.
    struct Case {
        const char* what;
        QPoint to;
    };
    for (const Case& c : {
             Case{"its middle on the short monitor", QPoint(1690, 250)},
             Case{"its middle on neither monitor", QPoint(1690, 330)},
         }) {
        SCOPED_TRACE(c.what);
        SimUserDefaults defaults;
        defaults.set(WindowFrames::key("across"), "2000 40 500 500");
        SingleWindow window(defaults, SingleWindow::Kind{.frameName = "across",
                                                         .objectName = "across",
                                                         .title = "across",
                                                         .size = QSize(500, 500),
                                                         .least = QSize(300, leastHeight)});
        window.build([](QWidget&) { return new QLabel(QStringLiteral("across")); });
        window.bringToFront();
        QWidget& shown = *window.window();
        const auto id = static_cast<std::uint32_t>(shown.winId());
        // On the short monitor, its least size gives way to the room there.
        std::optional<QRect> frame;
        ASSERT_TRUE(processEventsUntil([&] {
            frame = desk.framed(id);
            return frame && shortOne.contains(*frame) && shown.minimumHeight() < leastHeight &&
                   shown.height() == shown.minimumHeight();
        })) << describePlace(frame)
            << ", least height " << shown.minimumHeight();
        const QRect own = *desk.area(id);
        const QRect across(c.to, own.size());
        const auto overlap = [&](const QRect& monitor) {
            const QRect shared = monitor.intersected(across);
            return shared.width() * shared.height();
        };
        ASSERT_GT(overlap(tall), overlap(shortOne));
        ASSERT_NE(QGuiApplication::screenAt(across.center()), QGuiApplication::screenAt(tall.center()));
        desk.askToMove(id, c.to);
        ASSERT_TRUE(processEventsUntil([&] { return desk.area(id) && desk.area(id)->topLeft() == c.to; }))
            << describePlace(desk.area(id));
        // Mostly on the tall monitor: its least size is the one its content needs.
        ASSERT_TRUE(processEventsUntil([&] { return shown.minimumHeight() == leastHeight; }))
            << "least height " << shown.minimumHeight() << " at " << describePlace(desk.framed(id));
        window.orderOut();
        QApplication::processEvents();
    }
}

}  // namespace
}  // namespace ordalux
