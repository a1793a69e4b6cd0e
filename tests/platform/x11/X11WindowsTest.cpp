// The X11 backend against a real X server, windows: reading, writing, minimizing and full screen,
// other programs' bad data, the restore engine's own road and a server without a window manager.

#include <poll.h>

#include "X11TestFixture.h"

namespace ordalux {
namespace {

using namespace x11test;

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

    // The write waits for the window manager a short while only: a busy one moves the window
    // later, in steps, and the program reads each step as its events come. The test waits for
    // the program to read where the window went.
    free->apply(Point{700, 300}, Size{420, 260});
    EXPECT_TRUE(eventually([&] { return free->currentFrame() == Rect::make(700, 300, 420, 260); }));
    EXPECT_EQ(probe_->frameOf(app.windows[0]), Rect::make(700, 300, 420, 260));

    capped->apply(Point{600, 500}, Size{600, 400});
    std::optional<Rect> real;
    EXPECT_TRUE(eventually([&] {
        real = probe_->frameOf(app.windows[1]);
        return real && real->origin == Point{600, 500} && capped->currentFrame() == real;
    }));
    ASSERT_TRUE(real);
    EXPECT_EQ(real->origin, (Point{600, 500}));
    EXPECT_LT(real->width(), 600);
    EXPECT_LT(real->height(), 400);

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

// The window manager changes a window's decorations in requests of its own, between the
// program's: a frame read meanwhile is still the window's place, size and decorations of one
// moment, never the place of one and the size of another.
TEST_F(X11DesktopTest, AFrameIsReadWholeWhileTheDecorationsChange) {
    TestClient app = client({{"Torn", 200, 200, 300, 200}}, "ordalux-torn,TornApp");
    ASSERT_EQ(app.windows.size(), 1u);
    const xcb_window_t window = app.windows[0];
    auto w = AXWindow::make(ax(), X11Accessibility::windowElement(window), app.pid());
    ASSERT_TRUE(w);
    const std::uint32_t thin[4] = {0, 0, 0, 0}, thick[4] = {6, 8, 30, 4};  // left, right, top, bottom
    probe_->setProperty(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, 32, 4, thin);
    ASSERT_TRUE(eventually([&] { return w->currentFrame() && w->currentFrame()->width() == 300; }));
    const Rect bare = *w->currentFrame();
    const Rect decorated =
        Rect::make(bare.minX() - 6, bare.minY() - 30, bare.width() + 14, bare.height() + 34);

    // Another program flips the decorations as fast as the server takes it.
    std::atomic<bool> stop{false};
    std::thread flipper([&] {
        Probe other(server_->display());
        const xcb_atom_t extents = other.atom("_NET_FRAME_EXTENTS");
        for (bool on = true; !stop; on = !on) {
            xcb_change_property(other.c(), XCB_PROP_MODE_REPLACE, window, extents, XCB_ATOM_CARDINAL, 32, 4,
                                on ? thick : thin);
            other.sync();
        }
    });
    int changes = 0;
    std::optional<Rect> last;
    const auto deadline = std::chrono::steady_clock::now() + waitLimit;
    while (changes < 200 && std::chrono::steady_clock::now() < deadline) {
        deliverEvents();
        auto frame = w->currentFrame();
        ASSERT_TRUE(frame);
        if (*frame != bare && *frame != decorated) {
            ADD_FAILURE() << "read " << frame->minX() << "," << frame->minY() << " " << frame->width() << "x"
                          << frame->height();
            break;
        }
        if (last && *last != *frame) ++changes;
        last = frame;
    }
    stop = true;
    flipper.join();
    EXPECT_EQ(changes, 200);
}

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

// The window manager falling behind: stopped, it goes on only once the program asks it whether
// it has handled what it was asked (the frame-extents request every window manager answers in
// turn), or when the case is over. A write meanwhile gets no answer within the time it waits.
class LateWindowManager {
  public:
    explicit LateWindowManager(const XServer& server)
        : pid_(server.windowManagerPid()), watch_(server.display()) {
        // Messages to the root reach whoever watches its children, not the window manager alone.
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(watch_.c(), watch_.root(), XCB_CW_EVENT_MASK, &mask);
        const xcb_atom_t asked = watch_.atom("_NET_REQUEST_FRAME_EXTENTS");
        watch_.sync();
        stopped_ = pid_ > 0 && ::kill(pid_, SIGSTOP) == 0;
        goOn_ = std::thread([this, asked] {
            while (!over_) {
                pollfd readable{xcb_get_file_descriptor(watch_.c()), POLLIN, 0};
                ::poll(&readable, 1, 10);
                while (xcb_generic_event_t* e = xcb_poll_for_event(watch_.c())) {
                    if ((e->response_type & 0x7F) == XCB_CLIENT_MESSAGE &&
                        reinterpret_cast<xcb_client_message_event_t*>(e)->type == asked)
                        asked_ = true;
                    std::free(e);
                }
                if (asked_) break;
            }
            ::kill(pid_, SIGCONT);
        });
    }
    ~LateWindowManager() {
        over_ = true;
        goOn_.join();
        ::kill(pid_, SIGCONT);  // never left stopped for the tests after this one
    }
    LateWindowManager(const LateWindowManager&) = delete;
    LateWindowManager& operator=(const LateWindowManager&) = delete;

    bool stopped() const { return stopped_; }

  private:
    pid_t pid_;
    Probe watch_;
    bool stopped_ = false;
    std::atomic<bool> over_{false}, asked_{false};
    std::thread goOn_;
};

// What the program reads right after a write the window manager answers late is where the
// window manager put the window, never where it was before: a restore judges the window by it.
TEST_F(X11DesktopTest, WhatIsReadAfterAWriteAnsweredLateIsWhereTheWindowManagerPutTheWindow) {
    TestClient app = client({{"Late", 150, 120, 400, 300, ",border=1"}}, "ordalux-late,Late");
    ASSERT_EQ(app.windows.size(), 1u);
    const xcb_window_t window = app.windows[0];
    auto w = AXWindow::make(ax(), X11Accessibility::windowElement(window), app.pid());
    ASSERT_TRUE(w);
    auto engine = RestoreEngine::create(platform(), nullptr);
    engine->animationEnabled = [] { return false; };
    struct Case {
        const char* name;
        Rect target;
        // Writes while the window manager is stopped and reads what the program then tells.
        std::function<void(const Rect&)> writeAndRead;
    };
    const std::vector<Case> cases = {
        {"a frame read", Rect::make(700, 300, 420, 260),
         [&](const Rect& target) {
             w->apply(target.origin, target.size);
             EXPECT_EQ(w->currentFrame(), target);
         }},
        {"a restore", Rect::make(200, 150, 380, 330),
         [&](const Rect& target) {
             Layout layout;
             layout.configID = "desk";
             layout.layoutName = "Default";
             WindowRecord record;
             record.appName = record.bundleID = record.title = "Late";
             record.frame = target;
             layout.windows.push_back(record);
             RestoreReport report = engine->apply(layout, true, false, false);
             EXPECT_EQ(report.restored, 1) << report.summary();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Somewhere else first, with the window manager at work, and read there.
        const Rect before = Rect::make(c.target.minX() + 170, c.target.minY() + 60, c.target.width() - 41,
                                       c.target.height() + 27);
        w->apply(before.origin, before.size);
        ASSERT_TRUE(eventually([&] { return w->currentFrame() == before; }));
        {
            LateWindowManager late(*server_);
            ASSERT_TRUE(late.stopped());
            c.writeAndRead(c.target);
        }
        EXPECT_TRUE(eventually([&] { return probe_->frameOf(window) == c.target; }));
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

// Events are dispatched in bounded batches, one per turn of the main loop: work posted meanwhile
// runs between two batches, the rest follows without the socket or a timer waking the loop
// again (xcb read them all while waiting for a reply), and what waits for every pending event
// to be handled runs once, after the last.
TEST_F(X11DesktopTest, EventsAreDispatchedInBatchesThatLetOtherWorkRun) {
    X11Connection& x = x11_->connection();
    deliverEvents();
    const xcb_atom_t marker = probe_->atom("ORDALUX_TEST_BATCH");
    std::size_t dispatched = 0;
    const int handler = x.addEventHandler([&](const xcb_generic_event_t& e) {
        if ((e.response_type & 0x7F) == XCB_PROPERTY_NOTIFY &&
            reinterpret_cast<const xcb_property_notify_event_t&>(e).atom == marker)
            ++dispatched;
    });
    std::vector<std::size_t> caughtUpAt;
    const int caughtUp = x.addCaughtUpHandler([&] { caughtUpAt.push_back(dispatched); });
    constexpr std::size_t changes = 3 * X11Connection::dispatchBatch + 10;
    for (std::uint32_t i = 0; i < changes; ++i)
        xcb_change_property(probe_->c(), XCB_PROP_MODE_REPLACE, probe_->root(), marker, XCB_ATOM_CARDINAL, 32,
                            1, &i);
    probe_->sync();
    x.sync();  // its reply comes after every change, so xcb queues them all on the way
    std::optional<std::size_t> postedRanAt;
    loop_.post([&] { postedRanAt = dispatched; });
    const Duration before = loop_.now();
    loop_.runUntilIdle();
    EXPECT_EQ(loop_.now(), before);
    EXPECT_EQ(dispatched, changes);
    ASSERT_TRUE(postedRanAt);
    EXPECT_GT(*postedRanAt, 0u);
    EXPECT_LE(*postedRanAt, X11Connection::dispatchBatch);
    EXPECT_EQ(caughtUpAt, std::vector<std::size_t>{changes});
    x.removeEventHandler(handler);
    x.removeCaughtUpHandler(caughtUp);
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

}  // namespace
}  // namespace ordalux
