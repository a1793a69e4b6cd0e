#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

#include "platform/SyntheticInput.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Monitors.h"

typedef struct _XCBKeySymbols xcb_key_symbols_t;

namespace ordalux {

// Posted input through the XTEST extension, which the server treats as the hardware's own;
// the pointer through QueryPointer and WarpPointer, in global coordinates (from the primary
// monitor's corner). Keys are the platform's virtual key codes the program posts (Escape and
// the arrows, with Control); any other code is ignored and logged once.
class X11SyntheticInput final : public SyntheticInput {
  public:
    X11SyntheticInput(X11Connection& connection, X11Monitors& monitors);
    ~X11SyntheticInput() override;
    X11SyntheticInput(const X11SyntheticInput&) = delete;
    X11SyntheticInput& operator=(const X11SyntheticInput&) = delete;

    std::optional<KeyEvent> createKeyboardEvent(std::uint16_t key, bool keyDown) override;
    void post(const KeyEvent& event) override;
    std::optional<Point> pointerLocation() override;
    void warpPointer(Point to) override;
    // The pointer is never untied from the mouse on X.
    void associateMouseAndCursor(bool) override {}

    // The X key symbol of a virtual key code; nothing for a code this backend does not post.
    static std::optional<std::uint32_t> keySymbol(std::uint16_t key);

  private:
    std::optional<xcb_keycode_t> keyCode(std::uint32_t keySymbol);
    void fakeKey(xcb_keycode_t code, bool down);

    X11Connection& x_;
    X11Monitors& monitors_;
    xcb_key_symbols_t* symbols_ = nullptr;
    bool hasXTest_ = false;
};

}  // namespace ordalux
