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

namespace ordalux {
namespace {

bool waitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

TEST(VisibilityWatchTest, AWindowCoveredWholeIsToldSoAndToldAgainWhenUncovered) {
    std::string whyNot;
    if (!x11test::XServer::shared(true, &whyNot)) GTEST_SKIP() << whyNot;
    ASSERT_TRUE(QtX11::active());
    QWidget watched;
    watched.setGeometry(200, 200, 240, 160);
    watched.show();
    ASSERT_TRUE(waitFor([&] { return watched.windowHandle() && watched.windowHandle()->isExposed(); }));
    std::vector<bool> told;
    QtX11::watchFullyObscured(watched.windowHandle(), [&](QWindow* window, bool obscured) {
        EXPECT_EQ(window, watched.windowHandle());
        told.push_back(obscured);
    });

    QWidget cover;
    cover.showFullScreen();
    EXPECT_TRUE(waitFor([&] { return !told.empty() && told.back(); }));
    cover.hide();
    EXPECT_TRUE(waitFor([&] { return !told.empty() && !told.back(); }));
}

}  // namespace
}  // namespace ordalux
