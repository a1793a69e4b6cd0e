// The X11 backend against a real X server, displays: RandR monitors, their frames and work
// areas, mode switches and EDID identities.

#include <array>

#include "X11TestFixture.h"
#include "core/windows/CoordSpace.h"

namespace ordalux {
namespace {

using namespace x11test;

TEST_F(X11DisplaysTest, MonitorsSetAndRemovedWithXrandrReachTheWatcherAsDesks) {
    auto watcher = DisplayWatcher::create(loop_, x11_->displays());
    std::vector<std::vector<DisplayInfo>> settled;
    watcher->onDeskSettled = [&](const std::string&, const std::vector<DisplayInfo>& displays) {
        settled.push_back(displays);
    };
    int calls = 0;
    x11_->displays().registerReconfigurationCallback([&](DisplayID, std::uint32_t) { ++calls; });
    watcher->start();
    ASSERT_EQ(watcher->displays().size(), 1u);
    EXPECT_EQ(watcher->displays()[0].frame, Rect::make(0, 0, 1600, 1000));
    const std::string oneDesk = watcher->configID();

    ASSERT_NO_FATAL_FAILURE(splitIntoLeftAndRight());
    // The pump's own timer brings the server's notices to the main loop.
    x11_->connection().sync();
    EXPECT_EQ(calls, 0);
    loop_.advance(X11EventPump::pollInterval);
    EXPECT_GT(calls, 0);
    loop_.advance(seconds(DisplayWatcher::defaultSettleSeconds + 0.1));
    ASSERT_EQ(settled.size(), 1u);
    ASSERT_EQ(settled[0].size(), 2u);
    std::map<std::string, DisplayInfo> byName;
    for (const auto& d : settled[0]) byName[d.name] = d;
    ASSERT_TRUE(byName.count("LEFT") && byName.count("RIGHT"));
    EXPECT_EQ(byName["LEFT"].frame, Rect::make(0, 0, 900, 1000));
    EXPECT_EQ(byName["RIGHT"].frame, Rect::make(900, 0, 700, 1000));
    EXPECT_EQ(byName["RIGHT"].visibleFrame, byName["RIGHT"].frame);  // no panels: the work area is everything
    EXPECT_NE(byName["LEFT"].edidUUID, byName["RIGHT"].edidUUID);
    EXPECT_NE(byName["LEFT"].uuid, byName["RIGHT"].uuid);
    EXPECT_NE(watcher->configID(), oneDesk);

    x11test::run({"xrandr", "--delmonitor", "LEFT"}, server_->display());
    x11test::run({"xrandr", "--delmonitor", "RIGHT"}, server_->display());
    deliverEvents();
    loop_.advance(seconds(DisplayWatcher::defaultSettleSeconds + 0.1));
    ASSERT_EQ(settled.size(), 2u);
    EXPECT_EQ(settled[1].size(), 1u);
    // The same monitors make the same desk again.
    EXPECT_EQ(watcher->configID(), oneDesk);
}

TEST_F(X11DisplaysTest, CountsEveryFrameFromThePrimaryMonitorsCorner) {
    TestClient app = client({{"Right side", 800, 100, 200, 150}}, "ordalux-origin,OriginApp");
    ASSERT_EQ(app.windows.size(), 1u);
    // The primary monitor sits to the right of the other one, away from the root's corner.
    ASSERT_EQ(x11test::run({"xrandr", "--setmonitor", "LEFT", "900/238x1000/265+700+0", "screen"},
                           server_->display()),
              0);
    ASSERT_EQ(
        x11test::run({"xrandr", "--setmonitor", "RIGHT", "700/185x1000/265+0+0", "none"}, server_->display()),
        0);
    ASSERT_EQ(x11test::run({"xrandr", "--output", "screen", "--primary"}, server_->display()), 0);

    auto displays = DisplayWatcher::currentDisplays(x11_->displays());
    ASSERT_EQ(displays.size(), 2u);
    EXPECT_EQ(displays[0].name, "LEFT");
    EXPECT_EQ(displays[0].frame, Rect::make(0, 0, 900, 1000));
    EXPECT_EQ(displays[1].frame, Rect::make(-700, 0, 700, 1000));

    auto windows = AXWindow::windows(ax(), app.pid());
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].frame.origin, (Point{100, 100}));
    windows[0].apply(Point{-600, 50}, std::nullopt);
    // A busy window manager may move it after the write has stopped waiting for it.
    EXPECT_TRUE(eventually([&] { return windows[0].currentFrame()->origin == Point{-600, 50}; }));
    EXPECT_EQ(probe_->frameOf(app.windows[0])->origin, (Point{100, 50}));
}

TEST_F(X11DisplaysTest, APanelTakesItsStripFromTheMonitorItIsOnOnly) {
    ASSERT_NO_FATAL_FAILURE(splitIntoLeftAndRight());
    // A 40-pixel panel along the top of the right monitor only.
    TestClient panel = client({{"Panel", 900, 0, 700, 40, ",dock,strut=0:0:40:0:0:0:0:0:900:1599:0:0"}},
                              "ordalux-panel,Panel");
    ASSERT_EQ(panel.windows.size(), 1u);

    // The strip counts once the window manager has taken the panel in, which a busy one does late.
    std::map<std::string, DisplayInfo> byName;
    EXPECT_TRUE(eventually([&] {
        byName.clear();
        for (const auto& d : DisplayWatcher::currentDisplays(x11_->displays())) byName[d.name] = d;
        return byName.count("RIGHT") && byName["RIGHT"].visibleFrame != byName["RIGHT"].frame;
    }));
    ASSERT_TRUE(byName.count("LEFT") && byName.count("RIGHT"));
    EXPECT_EQ(byName["RIGHT"].visibleFrame, Rect::make(900, 40, 700, 960));
    EXPECT_EQ(byName["LEFT"].visibleFrame, Rect::make(0, 0, 900, 1000));
}

class X11DisplaysWithoutWindowManagerTest : public X11DisplaysTest {
  protected:
    void SetUp() override { start(false); }
};

// The window manager takes a panel in (client list, then work area) while the program reads:
// the list of one moment with the work area of another would take the panel's strip from the
// monitor it is not on. The test stands for the window manager, changing both at once (the
// server held meanwhile) as fast as the server takes it; every reading is of one moment.
TEST_F(X11DisplaysWithoutWindowManagerTest, APanelTakenInWhileTheMonitorsAreReadIsOnItsMonitorOnly) {
    ASSERT_NO_FATAL_FAILURE(splitIntoLeftAndRight());
    // An unmapped window with a 40-pixel strip along the top of the right monitor only.
    OtherProgram panelOwner(server_->display());
    const xcb_window_t panel = panelOwner.makeWindow();
    const std::uint32_t strut[12] = {0, 0, 40, 0, 0, 0, 0, 0, 900, 1599, 0, 0};
    panelOwner.setProperty(panel, "_NET_WM_STRUT_PARTIAL", XCB_ATOM_CARDINAL, 32, 12, strut);
    const xcb_atom_t clientList = probe_->atom("_NET_CLIENT_LIST"), workArea = probe_->atom("_NET_WORKAREA");
    struct Restore {
        Probe& probe;
        xcb_atom_t clientList, workArea;
        ~Restore() {
            // The server is shared by the whole binary: leave its root as it was.
            xcb_delete_property(probe.c(), probe.root(), clientList);
            xcb_delete_property(probe.c(), probe.root(), workArea);
            probe.sync();
        }
    } restore{*probe_, clientList, workArea};

    std::atomic<bool> stop{false};
    std::thread windowManager([&] {
        Probe other(server_->display());
        const std::uint32_t whole[4] = {0, 0, 1600, 1000}, withPanel[4] = {0, 40, 1600, 960};
        for (bool in = true; !stop; in = !in) {
            xcb_grab_server(other.c());
            xcb_change_property(other.c(), XCB_PROP_MODE_REPLACE, other.root(), clientList, XCB_ATOM_WINDOW,
                                32, in ? 1 : 0, &panel);
            xcb_change_property(other.c(), XCB_PROP_MODE_REPLACE, other.root(), workArea, XCB_ATOM_CARDINAL,
                                32, 4, in ? withPanel : whole);
            xcb_ungrab_server(other.c());
            other.sync();
        }
    });
    // Read as the views read them, one reading at a time (the screens alone: a busy machine
    // gives each reading a while).
    int changes = 0;
    std::optional<Rect> last;
    const auto deadline = std::chrono::steady_clock::now() + waitLimit;
    while (changes < 50 && std::chrono::steady_clock::now() < deadline) {
        std::map<std::string, Rect> frames, visible;
        for (const ScreenInfo& s : x11_->displays().screens()) {
            frames[s.localizedName] = CoordSpace::flip(s.frame, 1000);
            visible[s.localizedName] = CoordSpace::flip(s.visibleFrame, 1000);
        }
        if (!frames.count("LEFT") || !frames.count("RIGHT")) {
            ADD_FAILURE() << frames.size() << " monitors read, without LEFT or RIGHT";
            break;
        }
        if (visible["LEFT"] != frames["LEFT"] ||
            (visible["RIGHT"] != frames["RIGHT"] && visible["RIGHT"] != Rect::make(900, 40, 700, 960))) {
            const Rect& l = visible["LEFT"];
            ADD_FAILURE() << "LEFT's visible frame read as " << l.minX() << "," << l.minY() << " "
                          << l.width() << "x" << l.height();
            break;
        }
        if (last && *last != visible["RIGHT"]) ++changes;
        last = visible["RIGHT"];
    }
    stop = true;
    windowManager.join();
    // The readings met the panel coming and going, many times: fifty when the machine has the
    // time, fewer within the limit on a busy one (17 to 42 seen with four copies of the suite on two
    // cores), where the changing server takes most of it.
    EXPECT_GE(changes, 5);
}

// A window manager publishes its work area anew for each step of a change of the monitors (with
// the first of two monitors set, that monitor's area alone); one that leaves every visible frame
// as it was is not told, one that takes a strip is.
TEST_F(X11DisplaysWithoutWindowManagerTest, AWorkAreaPublishedAnewIsToldOnlyWhenAVisibleFrameChanges) {
    struct Restore {
        Probe& probe;
        ~Restore() {
            // The server is shared by the whole binary: leave its root as it was.
            xcb_delete_property(probe.c(), probe.root(), probe.atom("_NET_WORKAREA"));
            probe.sync();
        }
    } restore{*probe_};
    auto publish = [&](std::array<std::uint32_t, 4> area) {
        probe_->setProperty(probe_->root(), "_NET_WORKAREA", XCB_ATOM_CARDINAL, 32, 4, area.data());
    };
    int told = 0;
    x11_->displays().onVisibleFramesChange = [&] { ++told; };
    ASSERT_NO_FATAL_FAILURE(splitIntoLeftAndRight());
    publish({0, 0, 1600, 1000});
    EXPECT_TRUE(eventually([&] { return told > 0; }));
    deliverEvents();

    told = 0;
    for (const auto& area : {std::array<std::uint32_t, 4>{0, 0, 900, 1000}, {0, 0, 1600, 1000}}) {
        publish(area);
        deliverEvents();
    }
    EXPECT_EQ(told, 0);
    publish({0, 40, 1600, 960});
    EXPECT_TRUE(eventually([&] { return told > 0; }));
    EXPECT_EQ(told, 1);
    std::map<std::string, Rect> visible;
    for (const ScreenInfo& s : x11_->displays().screens())
        visible[s.localizedName] = CoordSpace::flip(s.visibleFrame, 1000);
    EXPECT_EQ(visible["LEFT"], Rect::make(0, 40, 900, 960));
    EXPECT_EQ(visible["RIGHT"], Rect::make(900, 40, 700, 960));
}

// The visible frames change when the monitors do, and when a panel comes or goes; a panel leaves
// the desk as it was (no reconfiguration), and other windows coming and going change nothing.
TEST_F(X11DisplaysTest, APanelThatComesOrGoesChangesTheVisibleFramesButNotTheDesk) {
    int reconfigurations = 0, told = 0;
    x11_->displays().registerReconfigurationCallback([&](DisplayID, std::uint32_t) { ++reconfigurations; });
    x11_->displays().onVisibleFramesChange = [&] { ++told; };
    ASSERT_NO_FATAL_FAILURE(splitIntoLeftAndRight());
    EXPECT_TRUE(eventually([&] { return told > 0 && reconfigurations > 0; }));
    auto right = [&] {
        for (const auto& d : DisplayWatcher::currentDisplays(x11_->displays()))
            if (d.name == "RIGHT") return d.visibleFrame;
        return Rect{};
    };
    // Whether the window manager lists the window among its clients, as this program reads them.
    auto listed = [&](std::uint32_t window) {
        auto list = x11_->connection().property(x11_->connection().root(),
                                                x11_->connection().atom(X11Atom::NET_CLIENT_LIST), 65536);
        const auto clients = list ? list->cardinals() : std::vector<std::uint32_t>{};
        return std::find(clients.begin(), clients.end(), window) != clients.end();
    };
    // Read as the views read them.
    EXPECT_EQ(right(), Rect::make(900, 0, 700, 1000));
    reconfigurations = 0;

    told = 0;
    TestClient plain = client({{"Plain", 100, 100, 200, 150}}, "ordalux-plain,Plain");
    ASSERT_EQ(plain.windows.size(), 1u);
    EXPECT_TRUE(eventually([&] { return listed(plain.windows[0]); }));
    EXPECT_EQ(told, 0);

    TestClient panel = client({{"Panel", 900, 0, 700, 40, ",dock,strut=0:0:40:0:0:0:0:0:900:1599:0:0"}},
                              "ordalux-panel,Panel");
    ASSERT_EQ(panel.windows.size(), 1u);
    EXPECT_TRUE(eventually([&] { return told > 0 && right() == Rect::make(900, 40, 700, 960); }));

    told = 0;
    panel.process->finish();
    EXPECT_TRUE(eventually([&] { return told > 0 && right() == Rect::make(900, 0, 700, 1000); }));

    told = 0;
    plain.process->finish();
    EXPECT_TRUE(eventually([&] { return !listed(plain.windows[0]); }));
    EXPECT_EQ(told, 0);
    EXPECT_EQ(reconfigurations, 0);
}

// Whoever else reads the screens (the desk's watcher, a scene being applied) between a panel's
// arrival and its notice takes nothing away from the notice: those who keep the visible frames
// are still told.
TEST_F(X11DisplaysTest, APanelReadByOthersBeforeItsNoticeIsStillTold) {
    ASSERT_NO_FATAL_FAILURE(splitIntoLeftAndRight());
    int told = 0;
    x11_->displays().onVisibleFramesChange = [&] { ++told; };
    EXPECT_TRUE(eventually([&] { return told > 0; }));
    auto right = [&] {
        for (const auto& d : DisplayWatcher::currentDisplays(x11_->displays()))
            if (d.name == "RIGHT") return d.visibleFrame;
        return Rect{};
    };
    ASSERT_EQ(right(), Rect::make(900, 0, 700, 1000));

    told = 0;
    TestClient panel = client({{"Panel", 900, 0, 700, 40, ",dock,strut=0:0:40:0:0:0:0:0:900:1599:0:0"}},
                              "ordalux-panel,Panel");
    ASSERT_EQ(panel.windows.size(), 1u);
    // Read before the server's notices are handed out.
    const auto deadline = std::chrono::steady_clock::now() + waitLimit;
    while (right() != Rect::make(900, 40, 700, 960) && std::chrono::steady_clock::now() < deadline)
        x11_->connection().waitForEvent([](const xcb_generic_event_t&) { return false; },
                                        std::chrono::milliseconds(20));
    ASSERT_EQ(right(), Rect::make(900, 40, 700, 960));
    EXPECT_EQ(told, 0);
    EXPECT_TRUE(eventually([&] { return told > 0; }));
}

TEST_F(X11DisplaysTest, AScreenSizeChangeByAModeSwitchReachesTheCallbacks) {
    std::map<DisplayID, std::uint32_t> flags;
    x11_->displays().registerReconfigurationCallback([&](DisplayID id, std::uint32_t f) { flags[id] |= f; });
    const auto before = DisplayWatcher::currentDisplays(x11_->displays());
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(x11test::run({"xrandr", "--newmode", "ordalux-1280x800", "83.5", "1280", "1352", "1480", "1680",
                            "800", "803", "809", "831"},
                           server_->display()),
              0);
    modeAdded_ = true;
    ASSERT_EQ(x11test::run({"xrandr", "--addmode", "screen", "ordalux-1280x800"}, server_->display()), 0);
    ASSERT_EQ(x11test::run({"xrandr", "--output", "screen", "--mode", "ordalux-1280x800", "--fb", "1280x800"},
                           server_->display()),
              0);
    ASSERT_TRUE(eventually(
        [&] { return flags.size() == 1 && (flags.begin()->second & DisplayChangeFlag::setMode); }));
    auto after = DisplayWatcher::currentDisplays(x11_->displays());
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].frame, Rect::make(0, 0, 1280, 800));
    EXPECT_EQ(after[0].uuid, before[0].uuid);  // the same display in another mode
}

TEST_F(X11DisplaysTest, TakesTheIdentityFromTheEdidAndFallsBackToTheNameWhenItIsBroken) {
    int calls = 0;
    x11_->displays().registerReconfigurationCallback([&](DisplayID, std::uint32_t) { ++calls; });
    setEdid(x11test::edidBlock(0x10AC, 0xA0C4, 0x4C4B3134, "DELL U2720Q"));
    deliverEvents();
    EXPECT_GT(calls, 0);  // a property of an output changing is a display change

    auto displays = DisplayWatcher::currentDisplays(x11_->displays());
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_EQ(displays[0].edidUUID, DisplayWatcher::edidUUID(0x10AC, 0xA0C4, 0x4C4B3134));
    EXPECT_EQ(displays[0].name, "DELL U2720Q");
    EXPECT_FALSE(displays[0].isBuiltin);

    auto broken = x11test::edidBlock(0x10AC, 0xA0C4, 0x4C4B3134, "DELL U2720Q");
    broken[40] ^= 0x5A;
    setEdid(broken);
    for (int i = 0; i < 2; ++i) displays = DisplayWatcher::currentDisplays(x11_->displays());
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_EQ(displays[0].edidUUID, DisplayWatcher::edidUUID(0, 0, X11Text::fnv1a32("screen")));
    EXPECT_EQ(displays[0].name, "screen");
    EXPECT_EQ(countContaining(home_.logLines(), "wrong checksum"), 1u);
}

}  // namespace
}  // namespace ordalux
