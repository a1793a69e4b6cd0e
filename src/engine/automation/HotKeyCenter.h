#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/async/MainLoop.h"
#include "core/model/HotKeyCombo.h"
#include "core/model/KeyNames.h"
#include "platform/GlobalHotKeys.h"

namespace ordalux {

// The one registry of the program's system-wide keys: registers each key under an id chosen by
// the caller ("stash", "scene:<UUID>"), runs its action when pressed (on a later turn of the
// main loop), forgets keys by id or id prefix and names the keys that share a combination.
class HotKeyCenter final : public std::enable_shared_from_this<HotKeyCenter> {
  public:
    // The signature every key of the program carries: "ORDX".
    static constexpr std::uint32_t signature = 0x4F524458;

    // What became of a registration. When the system refuses the new combination the id's
    // previous combination is registered again, so the user keeps a working key.
    struct Registration {
        bool accepted = false;
        std::optional<HotKeyCombo> kept;  // the previous combination, back in place after a refusal
        bool operator==(const Registration&) const = default;
        explicit operator bool() const { return accepted; }
    };

    // `keyNames` is how the desktop names keys to its user; the keys themselves are the same.
    static std::shared_ptr<HotKeyCenter> make(GlobalHotKeys& system, MainLoop& loop,
                                              KeyNameStyle keyNames = KeyNameStyle::symbols);
    HotKeyCenter(const HotKeyCenter&) = delete;
    HotKeyCenter& operator=(const HotKeyCenter&) = delete;

    // Replaces the id's key with the new combination.
    Registration registerKey(const std::string& id, const std::string& name, HotKeyCombo combo,
                             std::function<void()> handler);
    // Releases the id's key and forgets it; an id without a key is left alone.
    void unregister(const std::string& id);
    // The same for every id that begins with the prefix.
    void unregisterAll(std::string_view prefix);
    // The names of the registered ids with the same key code and modifier mask, leaving out
    // `excluding`; in no particular order.
    std::vector<std::string> collisions(HotKeyCombo combo, const std::optional<std::string>& excluding) const;

    // Lets the system keys go while a recorder listens for the next key (counted: each
    // suspend wants its resume); the registry and its collisions stay as they are.
    void suspend();
    void resume();
    bool isSuspended() const { return suspensions_ > 0; }
    // The hot-key key code of a native key, as the system reads it (see GlobalHotKeys).
    std::optional<std::uint32_t> keyCodeOfNativeKey(std::uint32_t nativeKey) const {
        return system_.keyCodeOfNativeKey(nativeKey);
    }
    MainLoop& loop() const { return loop_; }
    KeyNameStyle keyNameStyle() const { return keyNames_; }
    // A combination as this desktop names it to the user.
    std::string label(const HotKeyCombo& combo) const { return hotKeyLabel(combo, keyNames_); }

    std::optional<HotKeyCombo> combo(const std::string& id) const;
    // The numeric id the id's key carries with the system.
    std::optional<std::uint32_t> numericID(const std::string& id) const;
    std::size_t handlerCount() const { return handlers_.size(); }

  private:
    struct Passkey {};

  public:
    HotKeyCenter(Passkey, GlobalHotKeys& system, MainLoop& loop, KeyNameStyle keyNames)
        : system_(system), loop_(loop), keyNames_(keyNames) {}

  private:
    struct Key {
        HotKeyRef ref = 0;
        std::uint32_t numericID = 0;
        HotKeyCombo combo;
        std::string name;
    };

    void installIfNeeded();
    // Registers with the system under the next numeric id; nothing recorded on refusal.
    bool add(const std::string& id, const std::string& name, HotKeyCombo combo,
             std::function<void()> handler);
    void release(std::map<std::string, Key>::iterator key);
    int pressed(std::optional<HotKeyID> hotKey);

    GlobalHotKeys& system_;
    MainLoop& loop_;
    KeyNameStyle keyNames_;
    std::map<std::string, Key> keys_;                          // by the caller's id
    std::map<std::uint32_t, std::function<void()>> handlers_;  // by numeric id, live keys only
    std::uint32_t nextID_ = 1;
    bool installed_ = false;
    int suspensions_ = 0;
};

}  // namespace ordalux
