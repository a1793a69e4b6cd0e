// The entry of the tests of the program's windows on a real X desktop: one X server with Openbox
// for the whole binary, and one QApplication on it through Qt's xcb platform. Without an X
// server the application runs offscreen and the tests skip where Xvfb or Openbox is not
// installed and fail where they are, saying why. A child process a test starts with
// ORDALUX_X11_TEST_CHILD set runs on the display it was given instead (a desk of that test's own,
// with Qt scaled as the test's environment says).
#include <QApplication>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/x11/XServerSupport.h"
#include "support/PrivateRuntimeFolder.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    std::string whyNot;
    const bool child = std::getenv("ORDALUX_X11_TEST_CHILD") != nullptr;
    const auto* server = child ? nullptr : ordalux::x11test::XServer::shared(true, &whyNot);
    if (server) setenv("DISPLAY", server->display().c_str(), 1);
    if (server || child) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        // Qt on xcb asks the session bus about the desktop's menus and accessibility: these
        // windows reach none (never the developer's own), and without an address libdbus would
        // try to launch one.
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/ordalux-tests-have-no-session-bus", 1);
    } else {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    ordalux::testsupport::PrivateRuntimeFolder runtime;
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
