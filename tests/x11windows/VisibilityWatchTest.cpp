// The X server's word on a window covered whole by others, which Qt never asks for: the drawings'
// clocks stop on it (ui/kit/FrameClock).

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/QtX11.h"
#include "platform/x11/XServerSupport.h"
#include "x11windows/EventsUntil.h"

namespace ordalux {
namespace {

TEST(VisibilityWatchTest, AWindowCoveredWholeIsToldSoAndToldAgainWhenUncovered) {
    std::string whyNot;
    if (!x11test::XServer::shared(true, &whyNot)) ORDALUX_SKIP_OR_FAIL_WITHOUT_X_SERVER(true, whyNot);
    ASSERT_TRUE(QtX11::active());
    QWidget watched;
    watched.setGeometry(200, 200, 240, 160);
    watched.show();
    ASSERT_TRUE(
        processEventsUntil([&] { return watched.windowHandle() && watched.windowHandle()->isExposed(); }));
    std::vector<bool> told;
    QtX11::watchFullyObscured(watched.windowHandle(), [&](QWindow* window, bool obscured) {
        EXPECT_EQ(window, watched.windowHandle());
        told.push_back(obscured);
    });

    QWidget cover;
    cover.showFullScreen();
    EXPECT_TRUE(processEventsUntil([&] { return !told.empty() && told.back(); }));
    cover.hide();
    EXPECT_TRUE(processEventsUntil([&] { return !told.empty() && !told.back(); }));
}

}  // namespace
}  // namespace ordalux
