#pragma once

#include <xcb/xcb.h>

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/GlobalHotKeys.h"
#include "platform/x11/X11Connection.h"

typedef struct _XCBKeySymbols xcb_key_symbols_t;

namespace ordalux {

// Hot keys as key grabs on the root window. Each combination is grabbed with and without
// Caps Lock and Num Lock, which would otherwise make it a different combination; which
// modifier Num Lock is comes from the keyboard's modifier map, read again (and the grabs
// renewed) when that map changes. A combination another program (or the window manager)
// holds is refused as taken. This program may register one combination under several ids:
// they share one grab, let go with the last of them, and a press reaches the handler once
// for each.
class X11GlobalHotKeys final : public GlobalHotKeys {
  public:
    // The status of a combination that is already taken.
    static constexpr int hotKeyExistsStatus = -9878;
    // The status of a key this backend cannot grab (no such key on this keyboard).
    static constexpr int unknownKeyStatus = -50;

    explicit X11GlobalHotKeys(X11Connection& connection);
    ~X11GlobalHotKeys() override;
    X11GlobalHotKeys(const X11GlobalHotKeys&) = delete;
    X11GlobalHotKeys& operator=(const X11GlobalHotKeys&) = delete;

    void installPressHandler(std::function<int(std::optional<HotKeyID>)> handler) override;
    Registration registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, HotKeyID id) override;
    void unregisterHotKey(HotKeyRef ref) override;
    void setSuspended(bool suspended) override;
    std::optional<std::uint32_t> keyCodeOfNativeKey(std::uint32_t nativeKey) const override;

    // The X key symbol of a virtual key code; nothing for a key without one here.
    static std::optional<std::uint32_t> keySymbol(std::uint32_t keyCode);
    // The virtual key code of an X key symbol (the table read backwards); nothing for a symbol
    // without one. Upper-case letters count as their lower-case key.
    static std::optional<std::uint32_t> keyCodeOfSymbol(std::uint32_t symbol);
    // The X modifier mask of a hot key's modifiers.
    static std::uint16_t modifierMask(std::uint32_t modifiers);
    // The modifier bit Num Lock sets on this keyboard; 0 when no modifier holds it.
    std::uint16_t numLockMask() const { return numLock_; }

  private:
    using Combination = std::pair<xcb_keycode_t, std::uint16_t>;
    struct Grab {
        Combination combination;
        HotKeyID id;
    };
    void onEvent(const xcb_generic_event_t& event);
    bool grab(Combination combination);
    void ungrab(Combination combination, std::uint16_t numLock);
    std::uint16_t readNumLockMask();
    // The lock states a combination is grabbed under, with `numLock` as Num Lock's bit.
    static std::vector<std::uint16_t> lockVariants(std::uint16_t numLock);

    X11Connection& x_;
    xcb_key_symbols_t* symbols_ = nullptr;
    std::function<int(std::optional<HotKeyID>)> handler_;
    std::map<HotKeyRef, Grab> grabs_;
    HotKeyRef next_ = 1;
    int eventHandler_ = 0;
    std::uint16_t numLock_ = 0;
    bool suspended_ = false;
};

}  // namespace ordalux
