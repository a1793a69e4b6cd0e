// The X11 backend against a real X server (Xvfb) and window manager (Openbox), with real
// client windows from the test client program: what the interfaces answer is checked
// against where the server says the windows are.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "EdidBlock.h"
#include "XServerSupport.h"
#include "core/async/ManualMainLoop.h"
#include "core/model/Layout.h"
#include "engine/windows/AXWindow.h"
#include "engine/windows/DisplayWatcher.h"
#include "engine/windows/LiveSnapMonitor.h"
#include "engine/windows/RestoreEngine.h"
#include "engine/windows/WindowSnapshotter.h"
#include "platform/x11/X11Platform.h"
#include "platform/x11/X11TaskbarPresence.h"
#include "platform/x11/X11Text.h"
#include "platform/x11/X11TrayColours.h"
#include "support/TestDataHome.h"

namespace ordalux {
namespace {

using x11test::TestClient;
using x11test::WindowPlan;
using x11test::XServer;

bool contains(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

std::size_t countContaining(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

// A second, plain connection: the test's own eyes on the server.
class Probe {
  public:
    explicit Probe(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~Probe() { xcb_disconnect(c_); }
    xcb_connection_t* c() const { return c_; }
    xcb_window_t root() const { return root_; }

    xcb_atom_t atom(const char* name) {
        auto r = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        xcb_atom_t a = r ? r->atom : 0;
        std::free(r);
        return a;
    }
    void sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

    // The outermost window holding the client (the window manager's frame) and its geometry
    // in root coordinates, borders included.
    std::optional<Rect> frameOf(xcb_window_t window) {
        xcb_window_t w = window;
        for (;;) {
            auto tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr);
            if (!tree) return std::nullopt;
            xcb_window_t parent = tree->parent;
            std::free(tree);
            if (parent == root_ || parent == XCB_NONE) break;
            w = parent;
        }
        auto g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr);
        if (!g) return std::nullopt;
        Rect r = Rect::make(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
        std::free(g);
        return r;
    }

    void setProperty(xcb_window_t w, const char* name, xcb_atom_t type, std::uint8_t format,
                     std::uint32_t count, const void* data) {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, atom(name), type, format, count, data);
        sync();
    }

  private:
    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
};

class X11DesktopTest : public ::testing::Test {
  protected:
    void start(bool withWindowManager) {
        std::string why;
        server_ = XServer::shared(withWindowManager, &why);
        if (!server_) GTEST_SKIP() << why;
        std::string error;
        x11_ = makeX11Platform(loop_, server_->display(), &error);
        ASSERT_TRUE(x11_) << error;
        probe_ = std::make_unique<Probe>(server_->display());
    }
    void SetUp() override { start(true); }

    TestClient client(const std::vector<WindowPlan>& windows, const std::string& windowClass,
                      bool setPid = true, bool closable = true) {
        auto c = x11test::startClient(*server_, windows, windowClass, setPid, closable);
        if (!c) ADD_FAILURE() << "the test client did not start";
        return c ? std::move(*c) : TestClient{};
    }
    // Lets everything the server sent so far reach the handlers on the main loop.
    void deliverEvents() {
        x11_->connection().sync();
        x11_->pump().drain();
        loop_.runUntilIdle();
    }
    // Waits for the server (and the window manager) until `done` holds, delivering events
    // meanwhile; false when it never did within a few seconds.
    bool eventually(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            deliverEvents();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            x11_->connection().waitForEvent([](const xcb_generic_event_t&) { return true; },
                                            std::chrono::milliseconds(50));
        }
    }
    Platform platform() { return x11_->platform(); }
    Accessibility& ax() { return x11_->accessibility(); }

    testsupport::TestDataHome home_;
    ManualMainLoop loop_;
    XServer* server_ = nullptr;
    std::unique_ptr<X11Platform> x11_;
    std::unique_ptr<Probe> probe_;
};

TEST_F(X11DesktopTest, ListsAnApplicationsWindowsFrontToBackWhereTheServerHasThem) {
    TestClient app =
        client({{"Alpha", 100, 100, 300, 200}, {"Beta", 500, 150, 320, 240}}, "ordalux-list,ListApp");
    ASSERT_EQ(app.windows.size(), 2u);

    std::vector<AXWindow> windows = AXWindow::windows(ax(), app.pid());
    ASSERT_EQ(windows.size(), 2u);
    // The window mapped last is in front, and an application lists its front window first.
    EXPECT_EQ(windows[0].title, "Beta");
    EXPECT_EQ(windows[1].title, "Alpha");
    for (const AXWindow& w : windows) {
        auto xid = X11Accessibility::windowOf(w.element);
        ASSERT_TRUE(xid);
        EXPECT_EQ(w.frame, probe_->frameOf(*xid)) << w.title;
        EXPECT_FALSE(w.isMinimized);
        EXPECT_FALSE(w.isFullScreen);
    }
    // The user's position is the frame's outer corner; the client area is the size asked for.
    EXPECT_EQ(windows[1].frame.origin, (Point{100, 100}));
    EXPECT_GT(windows[1].frame.width(), 300);

    auto entries =
        x11_->windowList()
            .copyWindowInfo(WindowListOption::onScreenOnly | WindowListOption::excludeDesktopElements)
            .dictionaries();
    ASSERT_TRUE(entries);
    std::vector<WindowInfo> mine;
    for (const auto& e : *entries)
        if (WindowInfoRead::integer32(e, WindowInfoKey::ownerPID) == app.pid()) mine.push_back(e);
    ASSERT_EQ(mine.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(WindowInfoRead::rect(mine[i], WindowInfoKey::bounds), windows[i].frame);
        EXPECT_EQ(WindowInfoRead::integer(mine[i], WindowInfoKey::layer), 0);
        EXPECT_EQ(WindowInfoRead::boolean(mine[i], WindowInfoKey::isOnScreen), true);
    }

    auto running = x11_->workspace().runningApplication(app.pid());
    ASSERT_TRUE(running);
    EXPECT_EQ(running->bundleIdentifier, "ListApp");  // no desktop entry: known by its class
    EXPECT_EQ(running->activationPolicy, ActivationPolicy::regular);
    EXPECT_TRUE(running->launchDate);
    EXPECT_TRUE(ax().isProcessTrusted());
    EXPECT_FALSE(ax().createWithRemoteToken());
}

TEST_F(X11DesktopTest, WritesLandWhereAskedAndAConstrainedSizeReadsBackAsTheWindowsOwn) {
    TestClient app = client({{"Free", 100, 100, 300, 200}, {"Capped", 150, 420, 250, 150, ",max=300x200"}},
                            "ordalux-write,WriteApp");
    ASSERT_EQ(app.windows.size(), 2u);
    auto free = AXWindow::make(ax(), X11Accessibility::windowElement(app.windows[0]), app.pid());
    auto capped = AXWindow::make(ax(), X11Accessibility::windowElement(app.windows[1]), app.pid());
    ASSERT_TRUE(free && capped);

    free->apply(Point{700, 300}, Size{420, 260});
    EXPECT_EQ(probe_->frameOf(app.windows[0]), Rect::make(700, 300, 420, 260));
    EXPECT_EQ(free->currentFrame(), Rect::make(700, 300, 420, 260));

    capped->apply(Point{600, 500}, Size{600, 400});
    auto real = probe_->frameOf(app.windows[1]);
    ASSERT_TRUE(real);
    EXPECT_EQ(real->origin, (Point{600, 500}));
    EXPECT_LT(real->width(), 600);
    EXPECT_LT(real->height(), 400);
    EXPECT_EQ(capped->currentFrame(), real);

    // A write to a window that is gone is refused as such, and nothing ends the program.
    xcb_destroy_window(probe_->c(), app.windows[0]);
    probe_->sync();
    EXPECT_EQ(ax().setAttributeValue(free->element, AXAttribute::position, AXValue(Point{10, 10})),
              AXError::invalidUIElement);
    EXPECT_EQ(ax().copyAttributeValue(free->element, AXAttribute::size).error, AXError::invalidUIElement);
    EXPECT_EQ(ax().setFrame(free->element, Point{10, 10}, Size{100, 100}), AXError::invalidUIElement);
    EXPECT_EQ(ax().setFrame(capped->element, Point{10, 10}, Size{std::nan(""), 100}),
              AXError::illegalArgument);
    // Writes that are not geometry are refused before anything is sent.
    EXPECT_EQ(ax().setAttributeValue(capped->element, AXAttribute::position, AXValue(Size{1, 1})),
              AXError::illegalArgument);
    EXPECT_EQ(ax().setAttributeValue(capped->element, AXAttribute::title, AXValue("x")),
              AXError::attributeUnsupported);
}

TEST_F(X11DesktopTest, MinimizesRestoresAndTakesWindowsInAndOutOfFullScreen) {
    TestClient app = client({{"Doc", 200, 200, 300, 200}}, "ordalux-state,StateApp");
    ASSERT_EQ(app.windows.size(), 1u);
    auto w = AXWindow::make(ax(), X11Accessibility::windowElement(app.windows[0]), app.pid());
    ASSERT_TRUE(w);
    auto onScreen = [&] {
        auto entries = x11_->windowList().copyWindowInfo(WindowListOption::onScreenOnly).dictionaries();
        return std::any_of(entries->begin(), entries->end(), [&](const WindowInfo& e) {
            return WindowInfoRead::integer(e, WindowInfoKey::number) == app.windows[0];
        });
    };

    w->setMinimized(true);
    EXPECT_TRUE(w->sample()->isMinimized);
    EXPECT_FALSE(onScreen());
    w->setMinimized(false);
    EXPECT_FALSE(w->sample()->isMinimized);
    EXPECT_TRUE(onScreen());

    EXPECT_TRUE(w->setFullScreen(true));
    auto sample = w->sample();
    ASSERT_TRUE(sample);
    EXPECT_TRUE(sample->isFullScreen);
    EXPECT_EQ(sample->frame, Rect::make(0, 0, 1600, 1000));
    EXPECT_TRUE(w->setFullScreen(false));
    EXPECT_FALSE(w->sample()->isFullScreen);
    EXPECT_EQ(w->currentFrame()->origin, (Point{200, 200}));
}

TEST_F(X11DesktopTest, OpensAnApplicationFromItsDesktopEntryAndKnowsItByTheEntry) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("ordalux-x11-apps-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The Exec line names the test server itself: nothing here may use the developer's display.
    std::ofstream(folder / "org.example.Launched.desktop")
        << "[Desktop Entry]\nType=Application\nName=Launched App\nStartupWMClass=LaunchedApp\n"
        << "Exec=" << ORDALUX_X11_TEST_CLIENT << " --stay --display " << server_->display()
        << " --class launched,LaunchedApp --window \"Launched window\",400,300,220,160 %U\n";
    x11_->workspace().entries() = DesktopEntries({folder});

    auto location = x11_->workspace().urlForApplication("org.example.Launched");
    ASSERT_TRUE(location);
    x11_->workspace().openApplication(*location, true);

    std::optional<RunningApplication> launched;
    for (int attempt = 0; attempt < 100 && !launched; ++attempt) {
        x11_->connection().waitForEvent([](const xcb_generic_event_t&) { return true; },
                                        std::chrono::milliseconds(50));
        for (const auto& app : x11_->workspace().runningApplications())
            if (app.bundleIdentifier == "org.example.Launched") launched = app;
    }
    ASSERT_TRUE(launched);
    EXPECT_EQ(launched->localizedName, "Launched App");
    EXPECT_EQ(launched->location, *location);
    auto windows = AXWindow::windows(ax(), launched->pid);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].title, "Launched window");  // the quotes grouped the words, no shell split them
    ::kill(launched->pid, SIGTERM);
    std::filesystem::remove_all(folder);
}

// ----- Displays -----

class X11DisplaysTest : public X11DesktopTest {
  protected:
    void TearDown() override {
        if (!server_) return;
        // The server is shared by the whole binary: leave its monitors as they were.
        x11test::run({"xrandr", "--delmonitor", "LEFT"}, server_->display());
        x11test::run({"xrandr", "--delmonitor", "RIGHT"}, server_->display());
        x11test::run({"xrandr", "--output", "screen", "--noprimary"}, server_->display());
        if (modeAdded_) {
            x11test::run({"xrandr", "--output", "screen", "--mode", "1600x1000", "--fb", "1600x1000"},
                         server_->display());
            x11test::run({"xrandr", "--delmode", "screen", "ordalux-1280x800"}, server_->display());
            x11test::run({"xrandr", "--rmmode", "ordalux-1280x800"}, server_->display());
        }
        if (output_) xcb_randr_delete_output_property(probe_->c(), output_, probe_->atom("EDID"));
        probe_->sync();
    }
    xcb_randr_output_t output() {
        auto res = xcb_randr_get_screen_resources_reply(
            probe_->c(), xcb_randr_get_screen_resources(probe_->c(), probe_->root()), nullptr);
        if (res && xcb_randr_get_screen_resources_outputs_length(res) > 0)
            output_ = xcb_randr_get_screen_resources_outputs(res)[0];
        std::free(res);
        return output_;
    }
    void setEdid(const std::vector<std::uint8_t>& bytes) {
        xcb_randr_change_output_property(probe_->c(), output(), probe_->atom("EDID"), XCB_ATOM_INTEGER, 8,
                                         XCB_PROP_MODE_REPLACE, static_cast<std::uint32_t>(bytes.size()),
                                         bytes.data());
        probe_->sync();
    }
    xcb_randr_output_t output_ = 0;
    bool modeAdded_ = false;
};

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

    ASSERT_EQ(x11test::run({"xrandr", "--setmonitor", "LEFT", "900/238x1000/265+0+0", "screen"},
                           server_->display()),
              0);
    ASSERT_EQ(x11test::run({"xrandr", "--setmonitor", "RIGHT", "700/185x1000/265+900+0", "none"},
                           server_->display()),
              0);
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
    EXPECT_EQ(probe_->frameOf(app.windows[0])->origin, (Point{100, 50}));
    EXPECT_EQ(windows[0].currentFrame()->origin, (Point{-600, 50}));
}

TEST_F(X11DisplaysTest, APanelTakesItsStripFromTheMonitorItIsOnOnly) {
    ASSERT_EQ(x11test::run({"xrandr", "--setmonitor", "LEFT", "900/238x1000/265+0+0", "screen"},
                           server_->display()),
              0);
    ASSERT_EQ(x11test::run({"xrandr", "--setmonitor", "RIGHT", "700/185x1000/265+900+0", "none"},
                           server_->display()),
              0);
    // A 40-pixel panel along the top of the right monitor only.
    TestClient panel = client({{"Panel", 900, 0, 700, 40, ",dock,strut=0:0:40:0:0:0:0:0:900:1599:0:0"}},
                              "ordalux-panel,Panel");
    ASSERT_EQ(panel.windows.size(), 1u);

    std::map<std::string, DisplayInfo> byName;
    for (const auto& d : DisplayWatcher::currentDisplays(x11_->displays())) byName[d.name] = d;
    ASSERT_TRUE(byName.count("LEFT") && byName.count("RIGHT"));
    EXPECT_EQ(byName["RIGHT"].visibleFrame, Rect::make(900, 40, 700, 960));
    EXPECT_EQ(byName["LEFT"].visibleFrame, Rect::make(0, 0, 900, 1000));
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

// ----- Other programs' bad data -----

struct BadInputCase {
    const char* name;
    std::string title;
    bool clientSetsPid = true;
    // Spoils the window after the window manager took it.
    std::function<void(Probe&, xcb_window_t)> spoil;
    // What the interfaces must still answer.
    std::function<void(Accessibility&, Pid, xcb_window_t)> check;
    const char* logged;  // a part of the one log line, or nullptr
};
void PrintTo(const BadInputCase& c, std::ostream* os) { *os << c.name; }

class X11BadInputTest : public X11DesktopTest, public ::testing::WithParamInterface<BadInputCase> {};

AXCopyResult read(Accessibility& ax, xcb_window_t w, std::string_view attribute) {
    return ax.copyAttributeValue(X11Accessibility::windowElement(w), attribute);
}

void expectListed(Accessibility& ax, Pid pid, xcb_window_t w) {
    auto windows = AXWindow::windows(ax, pid);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(X11Accessibility::windowOf(windows[0].element), w);
}

std::vector<BadInputCase> badInputCases() {
    return {
        {"a title that is not UTF-8", "caf\xE9 \xFF!", true, nullptr,
         [](Accessibility& ax, Pid, xcb_window_t w) {
             EXPECT_EQ(read(ax, w, AXAttribute::title).value, AXValue("caf\xEF\xBF\xBD \xEF\xBF\xBD!"));
         },
         "is not valid UTF-8"},
        {"no _NET_WM_PID: the server knows the owner", "NoPid", false, nullptr, expectListed, nullptr},
        {"a _NET_WM_PID of the wrong format", "BadPid", true,
         [](Probe& p, xcb_window_t w) {
             const std::uint16_t pid[2] = {1, 2};
             p.setProperty(w, "_NET_WM_PID", XCB_ATOM_CARDINAL, 16, 2, pid);
         },
         expectListed, "ignoring _NET_WM_PID"},
        {"a _NET_WM_PID of zero", "ZeroPid", true,
         [](Probe& p, xcb_window_t w) {
             const std::uint32_t zero = 0;
             p.setProperty(w, "_NET_WM_PID", XCB_ATOM_CARDINAL, 32, 1, &zero);
         },
         expectListed, "no process number"},
        {"a _NET_WM_NAME that is not UTF8_STRING", "Legacy", true,
         [](Probe& p, xcb_window_t w) {
             const char text[] = "Spoiled";
             p.setProperty(w, "_NET_WM_NAME", XCB_ATOM_STRING, 8, 7, text);
         },
         [](Accessibility& ax, Pid, xcb_window_t w) {
             EXPECT_EQ(read(ax, w, AXAttribute::title).value, AXValue("Legacy"));  // from WM_NAME
         },
         "ignoring _NET_WM_NAME"},
        {"_NET_FRAME_EXTENTS with two numbers", "Extents", true,
         [](Probe& p, xcb_window_t w) {
             const std::uint32_t two[2] = {4, 4};
             p.setProperty(w, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, 32, 2, two);
         },
         [](Accessibility& ax, Pid, xcb_window_t w) {
             // Read without decorations: the client area itself.
             EXPECT_EQ(read(ax, w, AXAttribute::size).value, AXValue(Size{200, 150}));
         },
         "ignoring _NET_FRAME_EXTENTS"},
        {"a _NET_WM_STATE of the wrong format", "State", true,
         [](Probe& p, xcb_window_t w) {
             const char junk[3] = {1, 2, 3};
             p.setProperty(w, "_NET_WM_STATE", XCB_ATOM_ATOM, 8, 3, junk);
         },
         [](Accessibility& ax, Pid, xcb_window_t w) {
             EXPECT_EQ(read(ax, w, AXAttribute::minimized).value, AXValue(false));
         },
         "ignoring _NET_WM_STATE"},
        {"a window destroyed under the program", "Gone", true,
         [](Probe& p, xcb_window_t w) {
             xcb_destroy_window(p.c(), w);
             p.sync();
         },
         [](Accessibility& ax, Pid pid, xcb_window_t w) {
             EXPECT_EQ(read(ax, w, AXAttribute::position).error, AXError::invalidUIElement);
             EXPECT_EQ(read(ax, w, AXAttribute::title).error, AXError::invalidUIElement);
             EXPECT_EQ(ax.setAttributeValue(X11Accessibility::windowElement(w), AXAttribute::minimized,
                                            AXValue(true)),
                       AXError::invalidUIElement);
             EXPECT_EQ(ax.performAction(X11Accessibility::windowElement(w), "AXRaise"),
                       AXError::invalidUIElement);
             EXPECT_TRUE(AXWindow::windows(ax, pid).empty());
         },
         nullptr},
    };
}

TEST_P(X11BadInputTest, IsReadAsMissingAndLoggedOnce) {
    const BadInputCase& c = GetParam();
    TestClient app = client({{c.title, 300, 300, 200, 150}}, "ordalux-bad,BadApp", c.clientSetsPid);
    ASSERT_EQ(app.windows.size(), 1u);
    if (c.spoil) c.spoil(*probe_, app.windows[0]);
    for (int round = 0; round < 2; ++round) {  // twice: the second read must not log again
        c.check(ax(), app.pid(), app.windows[0]);
        x11_->windowList().copyWindowInfo(0);
    }
    deliverEvents();
    if (c.logged) {
        EXPECT_EQ(countContaining(home_.logLines(), c.logged), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(OtherProgramsWindows, X11BadInputTest, ::testing::ValuesIn(badInputCases()));

// ----- The desktop picture -----

// Paints a requested area in a file's colour, with a white pixel at its top-left corner; a
// file named "broken" cannot be read.
class ColourDecoder final : public PictureDecoder {
  public:
    std::optional<PicturePixels> decodeToFill(const std::string& path, int width, int height,
                                              std::string* error) override {
        requests.push_back(Size{static_cast<double>(width), static_cast<double>(height)});
        if (path.find("broken") != std::string::npos) {
            *error = "unsupported image format";
            return std::nullopt;
        }
        const std::uint32_t colour = path.find("red") != std::string::npos ? 0xFFFF0000u : 0xFF0000FFu;
        PicturePixels pixels{width, height,
                             std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), colour)};
        pixels.argb[0] = 0xFFFFFFFFu;
        return pixels;
    }
    std::vector<Size> requests;
};

class X11DesktopPictureTest : public X11DisplaysTest {
  protected:
    void SetUp() override {
        X11DisplaysTest::SetUp();
        if (!server_) return;
        folder_ = home_.dataDir().parent_path() / "pictures";
        std::filesystem::create_directories(folder_);
        for (const char* name : {"red picture.png", "blue.png", "broken.png"})
            std::ofstream(folder_ / name) << "pixels";
        x11_->rootBackground().setDecoder(&decoder_);
    }
    std::string url(const std::string& name) { return fileURLOf(folder_ / name); }
    static std::string fileURLOf(const std::filesystem::path& path) {
        std::string out = "file://";
        for (char c : path.string()) out += c == ' ' ? std::string("%20") : std::string(1, c);
        return out;
    }
    std::optional<xcb_pixmap_t> rootPixmap(const char* property) {
        auto r = xcb_get_property_reply(
            probe_->c(),
            xcb_get_property(probe_->c(), 0, probe_->root(), probe_->atom(property), XCB_ATOM_PIXMAP, 0, 1),
            nullptr);
        std::optional<xcb_pixmap_t> out;
        if (r && xcb_get_property_value_length(r) == 4)
            out = *static_cast<xcb_pixmap_t*>(xcb_get_property_value(r));
        std::free(r);
        return out;
    }
    // One pixel of a drawable as 0xRRGGBB.
    std::optional<std::uint32_t> pixelOf(xcb_drawable_t drawable, int x, int y) {
        auto r = xcb_get_image_reply(
            probe_->c(),
            xcb_get_image(probe_->c(), XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), 1, 1, ~0u),
            nullptr);
        std::optional<std::uint32_t> out;
        if (r && xcb_get_image_data_length(r) >= 4) {
            std::uint32_t value = 0;
            std::memcpy(&value, xcb_get_image_data(r), 4);
            out = value & 0xFFFFFFu;
        }
        std::free(r);
        return out;
    }
    // The root background's pixel, and what the root window shows there.
    std::optional<std::uint32_t> pixel(int x, int y) {
        const auto pixmap = rootPixmap("_XROOTPMAP_ID");
        return pixmap ? pixelOf(*pixmap, x, y) : std::nullopt;
    }
    std::optional<std::uint32_t> shownPixel(int x, int y) { return pixelOf(probe_->root(), x, y); }
    bool pixmapExists(xcb_pixmap_t pixmap) {
        auto r = xcb_get_geometry_reply(probe_->c(), xcb_get_geometry(probe_->c(), pixmap), nullptr);
        const bool exists = r != nullptr;
        std::free(r);
        return exists;
    }
    std::size_t screenNamed(const std::string& name) {
        const auto monitors = x11_->windows().monitors().read();
        for (std::size_t i = 0; i < monitors.size(); ++i)
            if (monitors[i].name == name) return i;
        ADD_FAILURE() << "no monitor " << name;
        return 99;
    }

    ColourDecoder decoder_;
    std::filesystem::path folder_;
};

TEST_F(X11DesktopPictureTest, PaintsEachMonitorsPartOfTheRootBackgroundAndKeepsTheOthers) {
    ASSERT_EQ(x11test::run({"xrandr", "--setmonitor", "LEFT", "900/238x1000/265+0+0", "screen"},
                           server_->display()),
              0);
    ASSERT_EQ(x11test::run({"xrandr", "--setmonitor", "RIGHT", "700/185x1000/265+900+0", "none"},
                           server_->display()),
              0);
    Workspace& ws = x11_->workspace();
    const std::size_t left = screenNamed("LEFT"), right = screenNamed("RIGHT");

    ASSERT_TRUE(ws.setDesktopImage(url("red picture.png"), left));
    EXPECT_EQ(pixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(pixel(450, 500), 0xFF0000u);
    EXPECT_EQ(pixel(899, 999), 0xFF0000u);
    const auto first = rootPixmap("_XROOTPMAP_ID");
    ASSERT_TRUE(first);
    EXPECT_EQ(rootPixmap("ESETROOT_PMAP_ID"), first);

    ASSERT_TRUE(ws.setDesktopImage(url("blue.png"), right));
    EXPECT_EQ(pixel(450, 500), 0xFF0000u);  // the left monitor keeps its picture
    EXPECT_EQ(pixel(900, 0), 0xFFFFFFu);
    EXPECT_EQ(pixel(1599, 999), 0x0000FFu);
    // The root window shows it where no window covers it.
    EXPECT_EQ(shownPixel(1599, 999), 0x0000FFu);
    EXPECT_EQ(shownPixel(899, 999), 0xFF0000u);
    // Each picture was made for its monitor's size, and the replaced background was freed.
    ASSERT_EQ(decoder_.requests.size(), 2u);
    EXPECT_EQ(decoder_.requests[0], (Size{900, 1000}));
    EXPECT_EQ(decoder_.requests[1], (Size{700, 1000}));
    EXPECT_NE(rootPixmap("_XROOTPMAP_ID"), first);
    EXPECT_FALSE(pixmapExists(*first));

    // A file that is missing or cannot be read as a picture fails that screen, says why and
    // leaves the background as it was.
    const auto before = rootPixmap("_XROOTPMAP_ID");
    home_.clearLog();
    EXPECT_FALSE(ws.setDesktopImage(url("missing.png"), left));
    EXPECT_FALSE(ws.setDesktopImage(url("broken.png"), left));
    EXPECT_FALSE(ws.setDesktopImage(url("blue.png"), 7));
    EXPECT_FALSE(ws.setDesktopImage("https://example.invalid/picture.png", left));
    EXPECT_EQ(rootPixmap("_XROOTPMAP_ID"), before);
    EXPECT_EQ(pixel(450, 500), 0xFF0000u);
    const auto lines = home_.logLines();
    EXPECT_TRUE(contains(lines, "desktop picture: cannot read \u201c" + (folder_ / "missing.png").string() +
                                    "\u201d: No such file or directory"));
    EXPECT_TRUE(contains(lines, "broken.png\u201d: unsupported image format"));
    EXPECT_TRUE(contains(lines, "desktop picture: no screen 8"));
    EXPECT_TRUE(contains(lines, "desktop picture: not a local file"));
}

TEST(X11FileURLTest, NamesLocalPathsOnly) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"file:///home/me/a%20b%C3%A9.png", "/home/me/a b\u00e9.png"},
        {"file://localhost/tmp/x.jpg", "/tmp/x.jpg"},
        {"file:///tmp/plain.png", "/tmp/plain.png"},
        {"file://server/share/x.png", std::nullopt},
        {"https://example.invalid/x.png", std::nullopt},
        {"file:///tmp/nul%00.png", std::nullopt},
        {"file:///tmp/bad%2.png", std::nullopt},
        {"file:///tmp/end%", std::nullopt},
    };
    for (const auto& [url, path] : cases) EXPECT_EQ(X11Workspace::pathOfFileURL(url), path) << url;
}

// ----- Without an EWMH window manager -----

class X11NoWindowManagerTest : public X11DesktopTest {
  protected:
    void SetUp() override { start(false); }
};

TEST_F(X11NoWindowManagerTest, FindsTopLevelWindowsAndMovesThemWithConfigureRequests) {
    TestClient app = client({{"Bare", 50, 60, 200, 100}}, "ordalux-bare,BareApp");
    ASSERT_EQ(app.windows.size(), 1u);
    auto windows = AXWindow::windows(ax(), app.pid());
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].frame, Rect::make(50, 60, 200, 100));
    windows[0].apply(Point{300, 200}, Size{250, 120});
    EXPECT_EQ(probe_->frameOf(app.windows[0]), Rect::make(300, 200, 250, 120));
    EXPECT_EQ(windows[0].currentFrame(), Rect::make(300, 200, 250, 120));
    EXPECT_TRUE(contains(home_.logLines(), "does not follow EWMH"));
    // Full screen needs a window manager: the write says it failed.
    EXPECT_FALSE(windows[0].setFullScreen(true));
}

// The program asks whether the server answers before it connects for real; the question
// must not log what the real connection logs again.
TEST_F(X11NoWindowManagerTest, AskingWhetherTheServerAnswersLogsNothing) {
    home_.clearLog();
    EXPECT_TRUE(X11Connection::serverAnswers(server_->display()));
    EXPECT_EQ(home_.logLines(), std::vector<std::string>{});
}

// ----- The engine's own road -----

TEST_F(X11DesktopTest, ALayoutLearnedBySnapshotIsPutBackByTheRestoreEngine) {
    TestClient editor =
        client({{"notes.txt", 80, 90, 500, 400}, {"main.cpp", 640, 90, 600, 450}}, "ordalux-editor,Editor");
    TestClient viewer = client({{"Photo", 300, 560, 400, 300}}, "ordalux-viewer,Viewer");
    ASSERT_EQ(editor.windows.size() + viewer.windows.size(), 3u);
    const auto displays = DisplayWatcher::currentDisplays(x11_->displays());

    Layout layout;
    layout.configID = "desk";
    layout.name = "Desk";
    layout.layoutName = "Default";
    layout.displays = displays;
    for (const auto& r : WindowSnapshotter::snapshot(platform(), displays)) {
        if (r.bundleID == "Editor" || r.bundleID == "Viewer") layout.windows.push_back(r);
    }
    ASSERT_EQ(layout.windows.size(), 3u);
    EXPECT_EQ(layout.windows[0].title, "Photo");  // front to back
    for (const auto& r : layout.windows) EXPECT_EQ(r.displayUUID, displays[0].uuid);

    // The user scatters the windows.
    for (const auto& pair :
         WindowSnapshotter::liveWindows(platform(), std::set<std::string>{"Editor", "Viewer"}, false))
        pair.window.apply(Point{pair.live.frame.minX() + 250, pair.live.frame.minY() + 40}, Size{330, 210});

    auto engine = RestoreEngine::create(platform(), nullptr);
    RestoreReport report = engine->apply(layout, true, false, true);
    EXPECT_EQ(report.restored, 3) << report.summary();
    EXPECT_EQ(report.failed, 0);
    for (const auto& r : layout.windows) {
        const TestClient& owner = r.bundleID == "Viewer" ? viewer : editor;
        auto windows = AXWindow::windows(ax(), owner.pid());
        auto w = std::find_if(windows.begin(), windows.end(),
                              [&](const AXWindow& a) { return a.title == r.title; });
        ASSERT_NE(w, windows.end()) << r.title;
        EXPECT_EQ(probe_->frameOf(*X11Accessibility::windowOf(w->element)), r.frame) << r.title;
    }
    // The undo layout holds the scattered places.
    ASSERT_TRUE(engine->lastUndo());
    EXPECT_EQ(engine->lastUndo()->windows.size(), 3u);
}

TEST_F(X11DesktopTest, AWindowWithABorderOfItsOwnIsPutBackAtItsExactSizeRestoreAfterRestore) {
    // Like the old toolkits' windows: created with a border, which the window manager takes
    // away while its notices still tell of the one asked for.
    TestClient logo = client({{"Logo", 120, 110, 400, 300, ",border=1"}}, "ordalux-logo,Logo");
    ASSERT_EQ(logo.windows.size(), 1u);
    const auto displays = DisplayWatcher::currentDisplays(x11_->displays());
    auto learn = [&]() -> std::optional<WindowRecord> {
        for (const auto& r : WindowSnapshotter::snapshot(platform(), displays))
            if (r.bundleID == "Logo") return r;
        return std::nullopt;
    };
    auto learned = learn();
    ASSERT_TRUE(learned);
    ASSERT_EQ(learned->frame, probe_->frameOf(logo.windows[0]));
    Layout layout;
    layout.configID = "desk";
    layout.layoutName = "Default";
    layout.displays = displays;
    layout.windows.push_back(*learned);

    auto engine = RestoreEngine::create(platform(), nullptr);
    engine->animationEnabled = [] { return false; };
    for (int round = 1; round <= 5; ++round) {
        // The user moves and resizes the window; the restore puts it back, and what is learned
        // next is what the window is.
        for (const auto& pair :
             WindowSnapshotter::liveWindows(platform(), std::set<std::string>{"Logo"}, false))
            pair.window.apply(Point{pair.live.frame.minX() + 90 * round, pair.live.frame.minY() + 30},
                              Size{pair.live.frame.width() - 37, pair.live.frame.height() + 23});
        RestoreReport report = engine->apply(layout, true, false, false);
        EXPECT_EQ(report.restored, 1) << "round " << round << ": " << report.summary();
        EXPECT_EQ(probe_->frameOf(logo.windows[0]), learned->frame) << "round " << round;
        auto again = learn();
        ASSERT_TRUE(again);
        EXPECT_EQ(again->frame, learned->frame) << "round " << round;
        layout.windows[0] = *again;
    }
}

// Where the main loop watches the connection's descriptor, nothing polls: an event xcb read
// while waiting for a reply never makes the socket readable again, so every request that waits
// for one hands such events on at once.
TEST_F(X11DesktopTest, EventsReadWhileWaitingForARepliesAreHandedOnAtOnce) {
    std::string error;
    auto connection = X11Connection::open(server_->display(), &error);
    ASSERT_TRUE(connection) << error;
    int queuedCalls = 0;
    connection->onEventsQueued = [&] { ++queuedCalls; };
    std::vector<xcb_atom_t> changed;
    connection->addEventHandler([&](const xcb_generic_event_t& e) {
        if ((e.response_type & 0x7F) == XCB_PROPERTY_NOTIFY)
            changed.push_back(reinterpret_cast<const xcb_property_notify_event_t&>(e).atom);
    });
    connection->dispatchPending();
    const xcb_atom_t marker = probe_->atom("ORDALUX_TEST_MARKER");
    std::uint32_t value = 1;
    const std::vector<std::function<void()>> requests = {
        [&] { connection->sync(); },
        [&] { connection->property(connection->root(), marker); },
        [&] { connection->atomName(marker); },
    };
    for (std::size_t i = 0; i < requests.size(); ++i) {
        queuedCalls = 0;
        changed.clear();
        ++value;
        probe_->setProperty(probe_->root(), "ORDALUX_TEST_MARKER", XCB_ATOM_CARDINAL, 32, 1, &value);
        requests[i]();  // its reply comes after the event, which xcb queues on the way
        EXPECT_GE(queuedCalls, 1) << "request " << i;
        connection->dispatchPending();
        EXPECT_EQ(std::count(changed.begin(), changed.end(), marker), 1) << "request " << i;
    }
}

// A compositor is known by the owner of its selection, followed as it comes and goes; the tray
// names its icons' colour on its manager window.
TEST_F(X11DesktopTest, FollowsTheCompositorsSelectionAndReadsTheTraysColours) {
    std::vector<bool> changes;
    x11_->compositing().onChange = [&](bool active) { changes.push_back(active); };
    EXPECT_FALSE(x11_->compositing().active());
    EXPECT_FALSE(readTrayForeground(x11_->connection()));

    xcb_connection_t* c = probe_->c();
    const xcb_window_t owner = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, owner, probe_->root(), -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(c, owner, probe_->atom("_NET_WM_CM_S0"), XCB_CURRENT_TIME);
    probe_->sync();
    EXPECT_TRUE(eventually([&] { return x11_->compositing().active(); }));
    xcb_set_selection_owner(c, XCB_NONE, probe_->atom("_NET_WM_CM_S0"), XCB_CURRENT_TIME);
    probe_->sync();
    EXPECT_TRUE(eventually([&] { return !x11_->compositing().active(); }));
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));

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
    x11_->compositing().onChange = nullptr;
}

TEST_F(X11DesktopTest, ARestoreIntoASizeTheWindowRefusesReportsTheRefusal) {
    TestClient app = client({{"Capped", 100, 100, 250, 150, ",max=300x200"}}, "ordalux-capped,Capped");
    ASSERT_EQ(app.windows.size(), 1u);
    Layout layout;
    layout.configID = "desk";
    layout.layoutName = "Default";
    WindowRecord record;
    record.appName = "Capped";
    record.bundleID = "Capped";
    record.title = "Capped";
    record.frame = Rect::make(600, 400, 500, 350);
    layout.windows.push_back(record);
    auto engine = RestoreEngine::create(platform(), nullptr);
    engine->animationEnabled = [] { return false; };
    RestoreReport report = engine->apply(layout, true, false, false);
    EXPECT_EQ(report.resizeRefused, 1) << report.summary();
    EXPECT_EQ(report.restored, 0);
    EXPECT_TRUE(contains(report.notes, RestoreNotes::resizeRefused("Capped", "Capped")));
    EXPECT_EQ(probe_->frameOf(app.windows[0])->origin, (Point{600, 400}));
}

// ----- Applications as a whole -----

TEST_F(X11DesktopTest, HidesAnApplicationsWindowsAndUnhidesExactlyThoseItHid) {
    TestClient app =
        client({{"One", 100, 100, 200, 150}, {"Two", 400, 100, 200, 150}, {"Kept", 700, 100, 200, 150}},
               "ordalux-hide,HideApp");
    ASSERT_EQ(app.windows.size(), 3u);
    Workspace& ws = x11_->workspace();
    auto minimized = [&](std::size_t i) {
        return x11_->windows().read(app.windows[i], X11Windows::state).hidden;
    };
    // The user minimized one window before: unhiding the application leaves it minimized.
    auto kept = AXWindow::make(ax(), X11Accessibility::windowElement(app.windows[2]), app.pid());
    ASSERT_TRUE(kept);
    kept->setMinimized(true);
    ASSERT_TRUE(minimized(2));
    EXPECT_FALSE(ws.runningApplication(app.pid())->isHidden);

    EXPECT_TRUE(ws.hide(app.pid()));
    ASSERT_TRUE(eventually([&] { return minimized(0) && minimized(1); }));
    EXPECT_TRUE(eventually([&] { return ws.runningApplication(app.pid())->isHidden; }));

    EXPECT_TRUE(ws.unhide(app.pid()));
    ASSERT_TRUE(eventually([&] { return !minimized(0) && !minimized(1); }));
    EXPECT_TRUE(eventually([&] { return !ws.runningApplication(app.pid())->isHidden; }));
    EXPECT_TRUE(minimized(2));

    // A process without windows cannot be hidden, shown or quit.
    EXPECT_FALSE(ws.hide(999999));
    EXPECT_FALSE(ws.unhide(999999));
    EXPECT_FALSE(ws.terminate(999999));
    EXPECT_FALSE(ws.setDesktopImage("file:///tmp/picture.png", 0));
}

TEST_F(X11DesktopTest, ActivatesAnApplicationAndKnowsItAsTheFrontmost) {
    TestClient first = client({{"First", 100, 300, 200, 150}}, "ordalux-front1,FrontOne");
    TestClient second = client({{"Second", 500, 300, 200, 150}}, "ordalux-front2,FrontTwo");
    ASSERT_EQ(first.windows.size(), 1u);
    ASSERT_EQ(second.windows.size(), 1u);
    Workspace& ws = x11_->workspace();
    auto frontmostIs = [&](pid_t pid) {
        auto front = ws.frontmostApplication();
        return front && front->pid == pid;
    };
    EXPECT_TRUE(ws.activate(first.pid(), 0));
    ASSERT_TRUE(eventually([&] {
        auto front = ws.frontmostApplication();
        return front && front->pid == first.pid() && front->bundleIdentifier == "FrontOne";
    }));
    EXPECT_TRUE(ws.activate(second.pid(), 0));
    ASSERT_TRUE(eventually([&] { return frontmostIs(second.pid()); }));
    // Activating a hidden application brings its window back.
    EXPECT_TRUE(ws.hide(first.pid()));
    ASSERT_TRUE(eventually([&] { return ws.runningApplication(first.pid())->isHidden; }));
    EXPECT_TRUE(ws.activate(first.pid(), 0));
    ASSERT_TRUE(eventually(
        [&] { return frontmostIs(first.pid()) && !ws.runningApplication(first.pid())->isHidden; }));
    EXPECT_FALSE(ws.activate(999999, 0));
}

TEST_F(X11DesktopTest, TerminateAsksEachWindowToCloseAndNeverForcesOne) {
    TestClient polite =
        client({{"Doc 1", 100, 500, 200, 150}, {"Doc 2", 400, 500, 200, 150}}, "ordalux-quit,QuitApp");
    ASSERT_EQ(polite.windows.size(), 2u);
    EXPECT_TRUE(x11_->workspace().terminate(polite.pid()));
    std::vector<std::string> closed;
    while (closed.size() < 2) {
        auto line = polite.process->readLine(std::chrono::seconds(5));
        if (!line) break;
        closed.push_back(*line);
    }
    EXPECT_EQ(closed.size(), 2u);
    EXPECT_EQ(polite.process->waitExit(), 0);  // it quit on its own

    // A window that does not take the polite close is left open (a window manager would
    // kill its client), and the request reports it was not made.
    TestClient stubborn = client({{"Stuck", 700, 500, 200, 150}}, "ordalux-stuck,StuckApp", true, false);
    ASSERT_EQ(stubborn.windows.size(), 1u);
    EXPECT_FALSE(x11_->workspace().terminate(stubborn.pid()));
    EXPECT_FALSE(x11_->workspace().terminate(stubborn.pid()));
    deliverEvents();
    EXPECT_FALSE(x11_->windows().read(stubborn.windows[0], X11Windows::state).gone);
    EXPECT_EQ(::kill(stubborn.pid(), 0), 0);
    EXPECT_EQ(countContaining(home_.logLines(), "cannot be asked to close"), 1u);
}

TEST_F(X11DesktopTest, TellsOfLaunchesAndQuitsFromTheClientList) {
    Workspace& ws = x11_->workspace();
    std::vector<RunningApplication> launched, quit;
    ws.addApplicationObserver(
        WorkspaceNotification::didLaunchApplication,
        [&](const std::optional<RunningApplication>& app) { launched.push_back(*app); });
    const auto token = ws.addApplicationObserver(
        WorkspaceNotification::didTerminateApplication,
        [&](const std::optional<RunningApplication>& app) { quit.push_back(*app); });
    EXPECT_GT(token, 0u);

    TestClient app =
        client({{"Hello", 200, 200, 200, 150}, {"Again", 450, 200, 200, 150}}, "ordalux-life,LifeApp");
    ASSERT_EQ(app.windows.size(), 2u);
    const pid_t pid = app.pid();
    ASSERT_TRUE(eventually([&] { return !launched.empty(); }));
    EXPECT_EQ(launched.size(), 1u);  // one notice for the process, not one per window
    EXPECT_EQ(launched.front().pid, pid);
    EXPECT_EQ(launched.front().bundleIdentifier, "LifeApp");
    EXPECT_FALSE(launched.front().isTerminated);
    EXPECT_TRUE(quit.empty());

    // One window going is not a quit; the last one is.
    xcb_destroy_window(probe_->c(), app.windows[0]);
    probe_->sync();
    deliverEvents();
    ASSERT_TRUE(eventually([&] { return x11_->windows().read(app.windows[0], X11Windows::state).gone; }));
    EXPECT_TRUE(quit.empty());
    app.process->finish();
    ASSERT_TRUE(eventually([&] { return !quit.empty(); }));
    EXPECT_EQ(quit.size(), 1u);
    EXPECT_EQ(quit.front().pid, pid);
    EXPECT_EQ(quit.front().bundleIdentifier, "LifeApp");
    EXPECT_TRUE(quit.front().isTerminated);
    EXPECT_EQ(launched.size(), 1u);
}

// ----- Posted input -----

std::optional<xcb_keycode_t> keyCodeOf(xcb_connection_t* c, xcb_keysym_t symbol) {
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, symbol);
    std::optional<xcb_keycode_t> code;
    if (codes && codes[0] != XCB_NO_SYMBOL) code = codes[0];
    std::free(codes);
    xcb_key_symbols_free(symbols);
    return code;
}

bool keyHeld(xcb_connection_t* c, xcb_keycode_t code) {
    auto map = xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr);
    const bool held = map && (map->keys[code / 8] & (1u << (code % 8))) != 0;
    std::free(map);
    return held;
}

TEST_F(X11DesktopTest, WarpsThePointerAndReadsWhereItIs) {
    SyntheticInput& input = x11_->input();
    auto rootPointer = [&] {
        auto r =
            xcb_query_pointer_reply(probe_->c(), xcb_query_pointer(probe_->c(), probe_->root()), nullptr);
        Point p{static_cast<double>(r->root_x), static_cast<double>(r->root_y)};
        std::free(r);
        return p;
    };
    input.warpPointer(Point{321, 123});
    input.associateMouseAndCursor(true);
    EXPECT_EQ(input.pointerLocation(), (Point{321, 123}));
    const Point first = rootPointer();
    input.warpPointer(Point{700, 450});
    EXPECT_EQ(input.pointerLocation(), (Point{700, 450}));
    const Point second = rootPointer();
    EXPECT_EQ(second.x - first.x, 379);
    EXPECT_EQ(second.y - first.y, 327);
}

TEST_F(X11DesktopTest, PostsTheKeysTheProgramUsesWithControlHeldAround) {
    SyntheticInput& input = x11_->input();
    auto escape = keyCodeOf(probe_->c(), 0xff1b);
    auto right = keyCodeOf(probe_->c(), 0xff53);
    auto control = keyCodeOf(probe_->c(), 0xffe3);
    ASSERT_TRUE(escape && right && control);

    auto down = input.createKeyboardEvent(VirtualKey::rightArrow, true);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->flags, 0u);
    down->flags = EventFlag::control | EventFlag::numericPad | EventFlag::secondaryFunction;
    input.post(*down);
    x11_->connection().sync();
    EXPECT_TRUE(keyHeld(probe_->c(), *right));
    EXPECT_TRUE(keyHeld(probe_->c(), *control));
    auto up = input.createKeyboardEvent(VirtualKey::rightArrow, false);
    up->flags = down->flags;
    input.post(*up);
    x11_->connection().sync();
    EXPECT_FALSE(keyHeld(probe_->c(), *right));
    EXPECT_FALSE(keyHeld(probe_->c(), *control));

    input.post(*input.createKeyboardEvent(VirtualKey::escape, true));
    x11_->connection().sync();
    EXPECT_TRUE(keyHeld(probe_->c(), *escape));
    EXPECT_FALSE(keyHeld(probe_->c(), *control));
    input.post(*input.createKeyboardEvent(VirtualKey::escape, false));
    x11_->connection().sync();
    EXPECT_FALSE(keyHeld(probe_->c(), *escape));

    // A key this backend has no mapping for is ignored, and said so once.
    input.post(KeyEvent{7, true, 0});
    input.post(KeyEvent{7, false, 0});
    deliverEvents();
    EXPECT_EQ(countContaining(home_.logLines(), "key 7 has no key on this keyboard"), 1u);
}

TEST_F(X11DesktopTest, ReadsAProcesssStartTimeFromTheKernel) {
    TestClient app = client({{"Clock", 100, 100, 200, 150}}, "ordalux-clock,ClockApp");
    auto started = platform().processes.processStartTime(app.pid());
    ASSERT_TRUE(started);
    const double age = secondsBetween(*started, currentDate());
    EXPECT_GE(age, -1.0);
    EXPECT_LT(age, 60.0);
    EXPECT_FALSE(platform().processes.processStartTime(-1));
}

TEST_F(X11DesktopTest, MouseMonitorsSeeLeftButtonPressesAnywhere) {
    X11MouseMonitors& mouse = x11_->mouseMonitors();
    x11_->input().warpPointer(Point{250, 260});
    EXPECT_EQ(mouse.mouseLocation(), (Point{250, 260}));

    std::vector<MouseEventType> both, downs;
    auto all = mouse.addGlobalMonitor(
        mouseEventMask(MouseEventType::leftMouseDown) | mouseEventMask(MouseEventType::leftMouseUp),
        [&](MouseEventType t) { both.push_back(t); });
    auto onlyDown = mouse.addGlobalMonitor(mouseEventMask(MouseEventType::leftMouseDown),
                                           [&](MouseEventType t) { downs.push_back(t); });
    ASSERT_TRUE(all && onlyDown);
    x11_->connection().sync();
    auto click = [&](std::uint8_t button) {
        xcb_test_fake_input(probe_->c(), XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(probe_->c(), XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        probe_->sync();
    };
    click(8);  // another button is no left-button event
    click(1);
    ASSERT_TRUE(eventually([&] { return both.size() >= 2; }));
    EXPECT_EQ(both,
              (std::vector<MouseEventType>{MouseEventType::leftMouseDown, MouseEventType::leftMouseUp}));
    EXPECT_EQ(downs, (std::vector<MouseEventType>{MouseEventType::leftMouseDown}));

    mouse.removeMonitor(*all);
    click(1);
    ASSERT_TRUE(eventually([&] { return downs.size() >= 2; }));
    EXPECT_EQ(both.size(), 2u);
    mouse.removeMonitor(*onlyDown);
}

TEST_F(X11DesktopTest, AWindowDraggedByItsTitleBarNearAnEdgeIsSnappedFlushWithIt) {
    TestClient app = client({{"Dragged", 300, 300, 300, 200}}, "ordalux-drag,DragApp");
    ASSERT_EQ(app.windows.size(), 1u);
    auto fake = [&](std::uint8_t type, std::uint8_t detail, Point at) {
        xcb_test_fake_input(probe_->c(), type, detail, XCB_CURRENT_TIME, probe_->root(),
                            static_cast<std::int16_t>(at.x), static_cast<std::int16_t>(at.y), 0);
        probe_->sync();
    };
    Workspace& ws = x11_->workspace();
    ASSERT_TRUE(ws.activate(app.pid(), 0));
    ASSERT_TRUE(eventually([&] {
        auto front = ws.frontmostApplication();
        return front && front->pid == app.pid();
    }));
    auto snapper = LiveSnapMonitor::create(platform(), x11_->mouseMonitors(),
                                           [&] { return DisplayWatcher::currentDisplays(x11_->displays()); });
    snapper->start();
    x11_->connection().sync();

    const Rect before = *probe_->frameOf(app.windows[0]);
    // The title bar, a few pixels under the frame's top edge; the drag ends with the frame's
    // left edge 7 pixels from the screen's.
    const Point grip{before.minX() + 60, before.minY() + 8};
    const Point end{grip.x + 7 - before.minX(), grip.y + 40};
    fake(XCB_MOTION_NOTIFY, 0, grip);
    // The window manager is done with the new window (its title bar is in place).
    ASSERT_TRUE(x11_->connection().syncWithWindowManager(std::chrono::seconds(2)));
    fake(XCB_BUTTON_PRESS, 1, grip);
    struct Release {
        std::function<void()> release;
        ~Release() { release(); }
    } release{[&] { fake(XCB_BUTTON_RELEASE, 1, end); }};
    deliverEvents();  // the snapper sees the press before anything moves
    // The window manager starts moving on the first motion past its threshold; the rest of
    // the drag must come after it did, or it starts from where the pointer is by then.
    fake(XCB_MOTION_NOTIFY, 0, Point{grip.x - 20, grip.y + 10});
    ASSERT_TRUE(x11_->connection().syncWithWindowManager(std::chrono::seconds(2)));
    fake(XCB_MOTION_NOTIFY, 0, end);
    ASSERT_TRUE(eventually([&] {
        return probe_->frameOf(app.windows[0])->origin == (Point{7, before.minY() + 40});
    })) << "the window manager did not follow the drag";
    release.release = [] {};
    fake(XCB_BUTTON_RELEASE, 1, end);
    deliverEvents();
    EXPECT_EQ(probe_->frameOf(app.windows[0]),
              Rect::make(0, before.minY() + 40, before.width(), before.height()));
    snapper->stop();
}

TEST_F(X11DesktopTest, HotKeysShareOneGrabPerCombinationAndTakenOnesAreRefused) {
    X11GlobalHotKeys& keys = x11_->hotKeys();
    std::vector<std::uint32_t> pressed;
    keys.installPressHandler([&](std::optional<HotKeyID> id) {
        pressed.push_back(id ? id->id : 0);
        return 0;
    });
    constexpr std::uint32_t control = 0x1000, option = 0x0800, shift = 0x0200, rightArrowKey = 124,
                            letterK = 40, f9 = 101;
    // The window manager holds Control-Option-Right for its desktops.
    EXPECT_EQ(keys.registerHotKey(rightArrowKey, control | option, HotKeyID{1, 6}).status,
              X11GlobalHotKeys::hotKeyExistsStatus);
    auto ok = keys.registerHotKey(f9, control | shift, HotKeyID{1, 7});
    ASSERT_EQ(ok.status, 0);
    ASSERT_TRUE(ok.ref);
    // The same combination under a second id shares the grab.
    auto twin = keys.registerHotKey(f9, control | shift, HotKeyID{1, 8});
    ASSERT_EQ(twin.status, 0);
    ASSERT_TRUE(twin.ref);
    keys.unregisterHotKey(*twin.ref);
    // So is one another program holds, and that program keeps it.
    auto kCode = keyCodeOf(probe_->c(), 'k');
    ASSERT_TRUE(kCode);
    ASSERT_FALSE(xcb_request_check(
        probe_->c(), xcb_grab_key_checked(probe_->c(), 0, probe_->root(), XCB_MOD_MASK_CONTROL, *kCode,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
    auto taken = keys.registerHotKey(letterK, control, HotKeyID{1, 9});
    EXPECT_EQ(taken.status, X11GlobalHotKeys::hotKeyExistsStatus);
    EXPECT_FALSE(taken.ref);
    xcb_ungrab_key(probe_->c(), *kCode, probe_->root(), XCB_MOD_MASK_CONTROL);
    probe_->sync();
    EXPECT_EQ(keys.registerHotKey(999, control, HotKeyID{1, 10}).status, X11GlobalHotKeys::unknownKeyStatus);

    // A press of the combination, with Caps Lock on or off, reaches the handler with its identity.
    auto code = [&](xcb_keysym_t s) { return *keyCodeOf(probe_->c(), s); };
    auto press = [&](std::vector<xcb_keycode_t> held) {
        for (auto k : held)
            xcb_test_fake_input(probe_->c(), XCB_KEY_PRESS, k, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        for (auto it = held.rbegin(); it != held.rend(); ++it)
            xcb_test_fake_input(probe_->c(), XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        probe_->sync();
    };
    press({code(0xffe3), code(0xffe1), code(0xffc6)});
    ASSERT_TRUE(eventually([&] { return !pressed.empty(); }));
    EXPECT_EQ(pressed, (std::vector<std::uint32_t>{7}));
    press({code(0xffe5)});  // Caps Lock on
    press({code(0xffe3), code(0xffe1), code(0xffc6)});
    press({code(0xffe5)});  // and off again
    ASSERT_TRUE(eventually([&] { return pressed.size() >= 2; }));
    EXPECT_EQ(pressed, (std::vector<std::uint32_t>{7, 7}));

    // Two ids on one combination: both hear a press, and the grab stays until the last goes.
    twin = keys.registerHotKey(f9, control | shift, HotKeyID{1, 8});
    ASSERT_TRUE(twin.ref);
    press({code(0xffe3), code(0xffe1), code(0xffc6)});
    ASSERT_TRUE(eventually([&] { return pressed.size() >= 4; }));
    EXPECT_EQ(pressed, (std::vector<std::uint32_t>{7, 7, 7, 8}));
    keys.unregisterHotKey(*ok.ref);
    x11_->connection().sync();
    auto stillHeld = xcb_request_check(
        probe_->c(),
        xcb_grab_key_checked(probe_->c(), 0, probe_->root(), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT,
                             code(0xffc6), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    EXPECT_TRUE(stillHeld);
    std::free(stillHeld);

    // Let go, the combination is free for others.
    keys.unregisterHotKey(*twin.ref);
    x11_->connection().sync();
    auto error = xcb_request_check(
        probe_->c(),
        xcb_grab_key_checked(probe_->c(), 0, probe_->root(), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT,
                             code(0xffc6), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    EXPECT_FALSE(error);
    std::free(error);
    xcb_ungrab_key(probe_->c(), code(0xffc6), probe_->root(), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT);
    probe_->sync();
}

TEST_F(X11DesktopTest, SuspendedKeysAreLetGoForOthersAndTakenBackAfterAndKeysReadUnshifted) {
    X11GlobalHotKeys& keys = x11_->hotKeys();
    constexpr std::uint32_t shift = 0x0200, option = 0x0800, letterS = 1, digit1 = 18;
    auto code = [&](xcb_keysym_t s) { return *keyCodeOf(probe_->c(), s); };
    // Whether another program could take Shift+Alt+S now (it lets go again at once).
    auto freeForOthers = [&] {
        x11_->connection().sync();
        auto error = xcb_request_check(
            probe_->c(),
            xcb_grab_key_checked(probe_->c(), 0, probe_->root(), XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_1,
                                 code('s'), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        const bool free = !error;
        std::free(error);
        if (free) xcb_ungrab_key(probe_->c(), code('s'), probe_->root(), XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_1);
        probe_->sync();
        return free;
    };
    auto stash = keys.registerHotKey(letterS, shift | option, HotKeyID{3, 1});
    ASSERT_TRUE(stash.ref);
    EXPECT_FALSE(freeForOthers());
    keys.setSuspended(true);
    EXPECT_TRUE(freeForOthers());
    // Registered while suspended: checked, but not held until the keys are taken back.
    auto one = keys.registerHotKey(digit1, shift | option, HotKeyID{3, 2});
    EXPECT_EQ(one.status, 0);
    keys.setSuspended(false);
    EXPECT_FALSE(freeForOthers());
    keys.unregisterHotKey(*stash.ref);
    EXPECT_TRUE(freeForOthers());
    keys.unregisterHotKey(*one.ref);

    // The key under the press, whatever Shift does to its symbol: the key 1 is 1, S is S.
    EXPECT_EQ(keys.keyCodeOfNativeKey(code('1')), digit1);
    EXPECT_EQ(keys.keyCodeOfNativeKey(code('s')), letterS);
    EXPECT_EQ(keys.keyCodeOfNativeKey(code(0xff1b)), 53u);           // Escape
    EXPECT_EQ(keys.keyCodeOfNativeKey(code(0xffe1)), std::nullopt);  // Shift itself has none
    EXPECT_EQ(X11GlobalHotKeys::keyCodeOfSymbol('!'), std::nullopt);
    EXPECT_EQ(X11GlobalHotKeys::keyCodeOfSymbol('S'), letterS);
}

// The keyboard's modifier map as the server holds it, and where Num Lock sits in it.
struct ModifierMap {
    int perModifier = 0;
    std::vector<xcb_keycode_t> keys;

    static ModifierMap read(xcb_connection_t* c) {
        ModifierMap m;
        auto reply = xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
        m.perModifier = reply->keycodes_per_modifier;
        const xcb_keycode_t* k = xcb_get_modifier_mapping_keycodes(reply);
        m.keys.assign(k, k + 8 * m.perModifier);
        std::free(reply);
        return m;
    }
    bool write(xcb_connection_t* c) const {
        auto reply = xcb_set_modifier_mapping_reply(
            c, xcb_set_modifier_mapping(c, static_cast<std::uint8_t>(perModifier), keys.data()), nullptr);
        const bool done = reply && reply->status == XCB_MAPPING_STATUS_SUCCESS;
        std::free(reply);
        return done;
    }
    // This map with `key` taken off its modifier and put on modifier `to` (0-7).
    ModifierMap moved(xcb_keycode_t key, int to) const {
        ModifierMap m = *this;
        for (auto& k : m.keys)
            if (k == key) k = 0;
        for (int i = 0; i < perModifier; ++i)
            if (m.keys[static_cast<std::size_t>(to * perModifier + i)] == 0) {
                m.keys[static_cast<std::size_t>(to * perModifier + i)] = key;
                break;
            }
        return m;
    }
};

TEST_F(X11DesktopTest, HotKeysAreHeardUnderNumLockOnWhicheverModifierTheMapPutsIt) {
    X11GlobalHotKeys& keys = x11_->hotKeys();
    std::vector<std::uint32_t> pressed;
    keys.installPressHandler([&](std::optional<HotKeyID> id) {
        pressed.push_back(id ? id->id : 0);
        return 0;
    });
    constexpr std::uint32_t control = 0x1000, shift = 0x0200, f9 = 101;
    auto code = [&](xcb_keysym_t s) { return *keyCodeOf(probe_->c(), s); };
    auto tap = [&](std::vector<xcb_keycode_t> held) {
        for (auto k : held)
            xcb_test_fake_input(probe_->c(), XCB_KEY_PRESS, k, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        for (auto it = held.rbegin(); it != held.rend(); ++it)
            xcb_test_fake_input(probe_->c(), XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        probe_->sync();
    };
    const xcb_keycode_t numLock = code(0xff7f);
    // Presses the combination with Num Lock on, and switches it off again.
    auto pressUnderNumLock = [&] {
        tap({numLock});
        tap({code(0xffe3), code(0xffe1), code(0xffc6)});
        tap({numLock});
    };
    auto registration = keys.registerHotKey(f9, control | shift, HotKeyID{2, 1});
    ASSERT_TRUE(registration.ref);

    // The server's own map: Num Lock is the second modifier, as on most keyboards.
    EXPECT_EQ(keys.numLockMask(), XCB_MOD_MASK_2);
    pressUnderNumLock();
    ASSERT_TRUE(eventually([&] { return pressed.size() >= 1; }));

    // Num Lock moved to the third modifier: the grabs follow it.
    const ModifierMap original = ModifierMap::read(probe_->c());
    ASSERT_TRUE(original.moved(numLock, 5).write(probe_->c()));
    struct Restore {
        Probe& probe;
        const ModifierMap& map;
        ~Restore() { map.write(probe.c()); }
    } restore{*probe_, original};
    ASSERT_TRUE(eventually([&] { return keys.numLockMask() == XCB_MOD_MASK_3; }));
    pressUnderNumLock();
    ASSERT_TRUE(eventually([&] { return pressed.size() >= 2; }));
    EXPECT_EQ(pressed, (std::vector<std::uint32_t>{1, 1}));
    keys.unregisterHotKey(*registration.ref);
}

// The program's own windows leave the task bar and the pager and come back: a window on screen
// through the window manager, one not shown yet through its own state, which the manager keeps.
TEST_F(X11DesktopTest, OwnWindowsLeaveTheTaskbarAndPagerAndComeBack) {
    X11Connection& x = x11_->connection();
    auto makeWindow = [&](bool map) {
        const xcb_window_t w = xcb_generate_id(x.xcb());
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(x.xcb(), XCB_COPY_FROM_PARENT, w, x.root(), 40, 40, 200, 120, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        if (map) xcb_map_window(x.xcb(), w);
        x.sync();
        return w;
    };
    auto managed = [&](xcb_window_t w) {
        auto list =
            x.cardinals(x.property(x.root(), x.atom(X11Atom::NET_CLIENT_LIST)), "_NET_CLIENT_LIST", x.root());
        return list && std::find(list->begin(), list->end(), w) != list->end();
    };
    X11TaskbarPresence presence(x);

    const xcb_window_t shownWindow = makeWindow(true);
    ASSERT_TRUE(eventually([&] { return managed(shownWindow); }));
    EXPECT_FALSE(presence.skips(shownWindow));
    presence.apply(shownWindow, false);
    EXPECT_TRUE(eventually([&] { return presence.skips(shownWindow); }));
    presence.apply(shownWindow, true);
    EXPECT_TRUE(eventually([&] { return !presence.skips(shownWindow); }));

    const xcb_window_t laterWindow = makeWindow(false);
    presence.apply(laterWindow, false);
    EXPECT_TRUE(presence.skips(laterWindow));
    xcb_map_window(x.xcb(), laterWindow);
    ASSERT_TRUE(eventually([&] { return managed(laterWindow); }));
    EXPECT_TRUE(presence.skips(laterWindow));

    xcb_destroy_window(x.xcb(), shownWindow);
    xcb_destroy_window(x.xcb(), laterWindow);
    x.sync();
}

}  // namespace
}  // namespace ordalux
