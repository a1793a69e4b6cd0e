#include "platform/x11/X11SyntheticInput.h"

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace ordalux {

namespace {
constexpr std::uint32_t xkEscape = 0xff1b;
constexpr std::uint32_t xkLeft = 0xff51;
constexpr std::uint32_t xkRight = 0xff53;
constexpr std::uint32_t xkControlL = 0xffe3;
}  // namespace

X11SyntheticInput::X11SyntheticInput(X11Connection& connection, X11Monitors& monitors)
    : x_(connection), monitors_(monitors), symbols_(xcb_key_symbols_alloc(connection.xcb())) {
    auto reply = xcb_test_get_version_reply(x_.xcb(), xcb_test_get_version(x_.xcb(), 2, 2), nullptr);
    hasXTest_ = reply != nullptr;
    std::free(reply);
    x_.collectQueued();
}

X11SyntheticInput::~X11SyntheticInput() {
    if (symbols_) xcb_key_symbols_free(symbols_);
}

std::optional<std::uint32_t> X11SyntheticInput::keySymbol(std::uint16_t key) {
    switch (key) {
        case VirtualKey::escape:
            return xkEscape;
        case VirtualKey::leftArrow:
            return xkLeft;
        case VirtualKey::rightArrow:
            return xkRight;
        default:
            return std::nullopt;
    }
}

std::optional<xcb_keycode_t> X11SyntheticInput::keyCode(std::uint32_t keySymbol) {
    if (!symbols_) return std::nullopt;
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, keySymbol);
    x_.collectQueued();  // the keyboard map may have been read just now
    if (!codes) return std::nullopt;
    std::optional<xcb_keycode_t> code;
    if (codes[0] != XCB_NO_SYMBOL) code = codes[0];
    std::free(codes);
    return code;
}

std::optional<KeyEvent> X11SyntheticInput::createKeyboardEvent(std::uint16_t key, bool keyDown) {
    if (!hasXTest_) {
        x_.logOnce("xtest-missing", "x11: the server has no XTEST extension; keys cannot be posted");
        return std::nullopt;
    }
    return KeyEvent{key, keyDown, 0};
}

void X11SyntheticInput::fakeKey(xcb_keycode_t code, bool down) {
    xcb_test_fake_input(x_.xcb(), down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0,
                        0, 0);
}

void X11SyntheticInput::post(const KeyEvent& event) {
    if (!hasXTest_) return;
    auto symbol = keySymbol(event.key);
    std::optional<xcb_keycode_t> code = symbol ? keyCode(*symbol) : std::nullopt;
    if (!code) {
        x_.logOnce("unknown-key-" + std::to_string(event.key),
                   "x11: key " + std::to_string(event.key) + " has no key on this keyboard; not posted");
        return;
    }
    // X reads modifiers from the keys held: Control is pressed around the key.
    const bool control = (event.flags & EventFlag::control) != 0;
    std::optional<xcb_keycode_t> controlCode = control ? keyCode(xkControlL) : std::nullopt;
    if (event.keyDown) {
        if (controlCode) fakeKey(*controlCode, true);
        fakeKey(*code, true);
    } else {
        fakeKey(*code, false);
        if (controlCode) fakeKey(*controlCode, false);
    }
    x_.flush();
}

std::optional<Point> X11SyntheticInput::pointerLocation() {
    auto reply = xcb_query_pointer_reply(x_.xcb(), xcb_query_pointer(x_.xcb(), x_.root()), nullptr);
    x_.collectQueued();
    if (!reply) return std::nullopt;
    const Point origin = monitors_.origin();
    Point at{static_cast<double>(reply->root_x) - origin.x, static_cast<double>(reply->root_y) - origin.y};
    std::free(reply);
    return at;
}

void X11SyntheticInput::warpPointer(Point to) {
    const Point origin = monitors_.origin();
    xcb_warp_pointer(x_.xcb(), XCB_NONE, x_.root(), 0, 0, 0, 0,
                     static_cast<std::int16_t>(std::lround(to.x + origin.x)),
                     static_cast<std::int16_t>(std::lround(to.y + origin.y)));
    x_.flush();
}

}  // namespace ordalux
