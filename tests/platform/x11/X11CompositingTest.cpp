// The X11 backend against a real X server, compositing: the compositor's selection and the
// tray's colours.

#include "X11TestFixture.h"

namespace ordalux {
namespace {

using namespace x11test;

// A compositor and a system tray are known by the owners of their selections, followed as they
// come and go; the tray names its icons' colour on its manager window.
TEST_F(X11DesktopTest, FollowsTheCompositorsAndTheTraysSelectionsAndReadsTheTraysColours) {
    xcb_connection_t* c = probe_->c();
    const xcb_window_t owner = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, owner, probe_->root(), -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    const std::pair<const char*, X11SelectionOwner*> watches[] = {
        {"_NET_WM_CM_S0", &x11_->compositing()}, {"_NET_SYSTEM_TRAY_S0", &x11_->systemTray()}};
    for (const auto& [selection, watch] : watches) {
        SCOPED_TRACE(selection);
        std::vector<bool> changes;
        watch->onChange = [&](bool active) { changes.push_back(active); };
        EXPECT_FALSE(watch->active());
        xcb_set_selection_owner(c, owner, probe_->atom(selection), XCB_CURRENT_TIME);
        probe_->sync();
        EXPECT_TRUE(eventually([&] { return watch->active(); }));
        xcb_set_selection_owner(c, XCB_NONE, probe_->atom(selection), XCB_CURRENT_TIME);
        probe_->sync();
        EXPECT_TRUE(eventually([&] { return !watch->active(); }));
        EXPECT_EQ(changes, (std::vector<bool>{true, false}));
        watch->onChange = nullptr;
    }
    EXPECT_FALSE(readTrayForeground(x11_->connection()));

    // Foreground, error, warning and success, sixteen bits a channel.
    const std::uint32_t colours[12] = {65535, 32768, 0, 65535, 0, 0, 65535, 65535, 0, 0, 65535, 0};
    probe_->setProperty(owner, "_NET_SYSTEM_TRAY_COLORS", XCB_ATOM_CARDINAL, 32, 12, colours);
    xcb_set_selection_owner(c, owner, probe_->atom("_NET_SYSTEM_TRAY_S0"), XCB_CURRENT_TIME);
    probe_->sync();
    auto foreground = readTrayForeground(x11_->connection());
    ASSERT_TRUE(foreground);
    EXPECT_DOUBLE_EQ((*foreground)[0], 1.0);
    EXPECT_NEAR((*foreground)[1], 0.5, 0.001);
    EXPECT_DOUBLE_EQ((*foreground)[2], 0.0);
    xcb_destroy_window(c, owner);
    probe_->sync();
    EXPECT_FALSE(readTrayForeground(x11_->connection()));
}

}  // namespace
}  // namespace ordalux
