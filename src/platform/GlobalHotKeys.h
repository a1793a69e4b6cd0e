#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace ordalux {

// The identity a key carries with the system: the program's four-character signature and a
// number of its own.
struct HotKeyID {
    std::uint32_t signature = 0;
    std::uint32_t id = 0;
    bool operator==(const HotKeyID&) const = default;
};

// The system's reference to one registered key.
using HotKeyRef = std::uint64_t;

// System-wide keyboard shortcuts (the Carbon hot-key calls on macOS, a key grab on X11).
// Key codes are macOS virtual key codes and modifiers the Carbon mask, as HotKeyCombo holds them.
class GlobalHotKeys {
  public:
    struct Registration {
        int status = 0;  // 0 when accepted
        std::optional<HotKeyRef> ref;
    };

    virtual ~GlobalHotKeys() = default;

    // Installs the handler of hot-key presses, called on the main thread while the event is
    // being dispatched, with the identity read from the event (nothing when it could not be
    // read); it answers a status, 0 for handled.
    virtual void installPressHandler(std::function<int(std::optional<HotKeyID>)> handler) = 0;
    virtual Registration registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, HotKeyID id) = 0;
    virtual void unregisterHotKey(HotKeyRef ref) = 0;

    // While suspended the program's keys are let go, so their presses reach the program's own
    // windows (a recorder is listening for them); registrations go on being checked and kept,
    // and resuming takes them all again. Backends without grabs ignore it.
    virtual void setSuspended(bool suspended) { (void)suspended; }
    // The hot-key key code of a key as the windowing system numbers it (the X keycode), read
    // from its unshifted symbol; nothing when the backend cannot tell or the key has no code.
    virtual std::optional<std::uint32_t> keyCodeOfNativeKey(std::uint32_t nativeKey) const {
        (void)nativeKey;
        return std::nullopt;
    }
};

}  // namespace ordalux
