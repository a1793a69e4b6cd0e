// A desktop that shows no system tray when the program starts, and a tray started later: the
// tray icon the program made without a tray asks the new tray to take it in, as the program's
// notice at start promises.

#include <QApplication>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "platform/qt/QtStatusBar.h"
#include "platform/x11/XServerSupport.h"
#include "ui/panel/StatusGlyph.h"
#include "x11windows/EventsUntil.h"
#include "x11windows/StandInTray.h"

namespace ordalux {
namespace {

// A system tray as a standalone one starts: it takes the screen's tray selection and tells
// the clients so (MANAGER); the icons then ask it to dock them.
class Tray {
  public:
    explicit Tray(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        x11test::takeTraySelection(c_, window_);
        opcode_ = atom("_NET_SYSTEM_TRAY_OPCODE");
    }
    ~Tray() { xcb_disconnect(c_); }
    Tray(const Tray&) = delete;
    Tray& operator=(const Tray&) = delete;

    // Whether an icon has asked to be docked (SYSTEM_TRAY_REQUEST_DOCK).
    bool askedToDock() {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
            const auto& m = *reinterpret_cast<const xcb_client_message_event_t*>(e);
            if ((e->response_type & 0x7F) == XCB_CLIENT_MESSAGE && m.type == opcode_ && m.data.data32[1] == 0)
                asked_ = true;
            std::free(e);
        }
        return asked_;
    }

  private:
    xcb_atom_t atom(const char* name) { return x11test::internAtom(c_, name); }

    xcb_connection_t* c_;
    xcb_window_t window_ = XCB_NONE;
    xcb_atom_t opcode_ = XCB_ATOM_NONE;
    bool asked_ = false;
};

TEST(TrayStartedLaterTest, TheIconMadeWithoutATrayGoesToATrayStartedLater) {
    std::string whyNot;
    const x11test::XServer* server = x11test::XServer::shared(true, &whyNot);
    if (!server) ORDALUX_SKIP_OR_FAIL_WITHOUT_X_SERVER(true, whyNot);
    ASSERT_FALSE(QtStatusBar::isAvailable()) << "the test's desktop has a tray already";
    QtStatusBar bar;
    auto item = bar.makeSquareItem();
    item->button()->setImage(StatusGlyph::image());
    QApplication::processEvents();

    Tray tray(server->display());
    EXPECT_TRUE(processEventsUntil([&] { return tray.askedToDock(); }));
    EXPECT_TRUE(QtStatusBar::isAvailable());
}

}  // namespace
}  // namespace ordalux
