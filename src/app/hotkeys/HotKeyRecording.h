#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/async/MainLoop.h"
#include "core/model/HotKeyCombo.h"

namespace ordalux {

class HotKeyCenter;

// What a hot-key recorder listens through: the program's global hot keys let go while it
// records (counted), and the system's own reading of a native key.
class HotKeyListening {
  public:
    virtual ~HotKeyListening() = default;
    virtual void suspend() = 0;
    virtual void resume() = 0;
    virtual std::optional<std::uint32_t> keyCodeOfNativeKey(std::uint32_t nativeKey) const = 0;
};

// Listening through the program's hot-key centre, which must outlive the result.
std::unique_ptr<HotKeyListening> listeningThrough(HotKeyCenter& center);

// The decisions of the hot-key recorder, apart from any toolkit: when a click starts a
// recording and what one key press does to the combination being edited.
class HotKeyRecording {
  public:
    // A click right after a recording stopped starts nothing: it is the release of the very
    // click that stopped it.
    static constexpr Duration restartGuard = std::chrono::milliseconds(200);
    static constexpr std::uint32_t escapeKey = 53;
    static constexpr std::uint32_t deleteKey = 51;

    struct Modifiers {
        bool command = false;
        bool shift = false;
        bool option = false;
        bool control = false;
    };
    // What a key press does.
    struct KeyOutcome {
        enum class Kind { cancel, clear, ignore, set } kind = Kind::ignore;
        std::optional<HotKeyCombo> combo;  // set only
        bool operator==(const KeyOutcome&) const = default;
    };
    enum class ClickOutcome { start, stop, nothing };

    // The modifier mask a hot key stores: command 0x100, shift 0x200, option 0x800, control 0x1000.
    static std::uint32_t carbonMask(Modifiers modifiers);
    // Escape cancels and Delete clears whatever the modifiers; another key is taken only with
    // a modifier.
    static KeyOutcome keyDown(std::uint32_t keyCode, Modifiers modifiers);

    bool isRecording() const { return recording_; }
    // The button was clicked at `now`.
    ClickOutcome click(Duration now) const;
    void started() { recording_ = true; }
    void stopped(Duration now) {
        recording_ = false;
        lastStop_ = now;
    }

  private:
    bool recording_ = false;
    std::optional<Duration> lastStop_;  // none: long ago
};

}  // namespace ordalux
