// The X11 backend against a real X server, applications as a whole: desktop entries, hiding,
// activating, closing, launches and quits, process start times and the program's own windows in
// the task bar.

#include "X11TestFixture.h"

namespace ordalux {
namespace {

using namespace x11test;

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
    ASSERT_TRUE(eventually([&] {
        for (const auto& app : x11_->workspace().runningApplications())
            if (app.bundleIdentifier == "org.example.Launched") launched = app;
        return launched.has_value();
    }));
    EXPECT_EQ(launched->localizedName, "Launched App");
    EXPECT_EQ(launched->location, *location);
    auto windows = AXWindow::windows(ax(), launched->pid);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].title, "Launched window");  // the quotes grouped the words, no shell split them
    ::kill(launched->pid, SIGTERM);
    std::filesystem::remove_all(folder);
}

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

TEST_F(X11DesktopTest, ReadsAProcesssStartTimeFromTheKernel) {
    TestClient app = client({{"Clock", 100, 100, 200, 150}}, "ordalux-clock,ClockApp");
    auto started = platform().processes.processStartTime(app.pid());
    ASSERT_TRUE(started);
    const double age = secondsBetween(*started, currentDate());
    EXPECT_GE(age, -1.0);
    EXPECT_LT(age, 60.0);
    EXPECT_FALSE(platform().processes.processStartTime(-1));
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
