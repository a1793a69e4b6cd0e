// The X11 backend against a real X server, input: the pointer, posted keys, mouse monitors, live
// snapping of a dragged window and global hot keys.

#include "X11TestFixture.h"

namespace ordalux {
namespace {

using namespace x11test;

std::optional<xcb_keycode_t> keyCodeOf(xcb_connection_t* c, xcb_keysym_t symbol) {
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, symbol);
    std::optional<xcb_keycode_t> code;
    if (codes && codes[0] != XCB_NO_SYMBOL) code = codes[0];
    std::free(codes);
    xcb_key_symbols_free(symbols);
    return code;
}

// Whether another program (the probe) could take the key with these modifiers now; it lets go
// again at once. The platform's requests are flushed first.
bool freeForOthers(X11Platform& x11, Probe& probe, xcb_keycode_t key, std::uint16_t modifiers) {
    x11.connection().sync();
    auto error = xcb_request_check(probe.c(), xcb_grab_key_checked(probe.c(), 0, probe.root(), modifiers, key,
                                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    const bool free = !error;
    std::free(error);
    if (free) xcb_ungrab_key(probe.c(), key, probe.root(), modifiers);
    probe.sync();
    return free;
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
    EXPECT_FALSE(freeForOthers(*x11_, *probe_, code(0xffc6), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT));

    // Let go, the combination is free for others.
    keys.unregisterHotKey(*twin.ref);
    EXPECT_TRUE(freeForOthers(*x11_, *probe_, code(0xffc6), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT));
}

TEST_F(X11DesktopTest, SuspendedKeysAreLetGoForOthersAndTakenBackAfterAndKeysReadUnshifted) {
    X11GlobalHotKeys& keys = x11_->hotKeys();
    constexpr std::uint32_t shift = 0x0200, option = 0x0800, letterS = 1, digit1 = 18;
    auto code = [&](xcb_keysym_t s) { return *keyCodeOf(probe_->c(), s); };
    // Whether another program could take Shift+Alt+S now.
    auto shiftAltSFree = [&] {
        return freeForOthers(*x11_, *probe_, code('s'), XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_1);
    };
    auto stash = keys.registerHotKey(letterS, shift | option, HotKeyID{3, 1});
    ASSERT_TRUE(stash.ref);
    EXPECT_FALSE(shiftAltSFree());
    keys.setSuspended(true);
    EXPECT_TRUE(shiftAltSFree());
    // Registered while suspended: checked, but not held until the keys are taken back.
    auto one = keys.registerHotKey(digit1, shift | option, HotKeyID{3, 2});
    EXPECT_EQ(one.status, 0);
    keys.setSuspended(false);
    EXPECT_FALSE(shiftAltSFree());
    keys.unregisterHotKey(*stash.ref);
    EXPECT_TRUE(shiftAltSFree());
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

}  // namespace
}  // namespace ordalux
