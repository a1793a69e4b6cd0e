#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/base/Signal.h"
#include "core/model/HotKeyCombo.h"
#include "platform/Application.h"
#include "platform/LoginItem.h"
#include "platform/UserDefaults.h"

namespace ordalux {

// Every preference, in declaration order. The user-defaults key is the name.
enum class PrefKey {
    enabled,
    restoreAutomatically,
    alsoRestoreSizes,
    animateRestores,
    hasOnboarded,
    showDockIcon,
    launchAtLogin,
    placeNewApps,
    triggerCountdown,
    triggerCountdownSeconds,
    displaySettleSeconds,
    tipDismissed,
    analyticsEnabled,
    experimentalDesktops,
    stashHotKey,
    restoreHotKey,
    saveLayoutHotKey,
    undoHotKey,
};

// The user-defaults key of a preference ("enabled", "stashHotKey", ...).
std::string_view keyName(PrefKey key);

// The user's preferences, one user-defaults key per property, written at every assignment.
// Views bind to the properties and redraw on `changed`; the controller reads them directly.
// Made once by the composition root (tests make fresh ones on a simulated store).
class Prefs final {
  public:
    struct Services {
        UserDefaults& defaults;
        Application* application = nullptr;  // the Dock icon switch sets its activation policy
        LoginItem* loginItem = nullptr;      // the launch-at-login switch registers with it
    };

    static constexpr HotKeyCombo defaultStashHotKey{1, HotKeyCombo::shiftBit | HotKeyCombo::optionBit};
    static constexpr HotKeyCombo defaultRestoreHotKey{15, HotKeyCombo::shiftBit | HotKeyCombo::commandBit};
    static constexpr HotKeyCombo defaultSaveLayoutHotKey{1, HotKeyCombo::shiftBit | HotKeyCombo::commandBit};

    // Registers the defaults and reads every property; hot keys are stored back (see below).
    // No side effect runs and nobody is notified during creation.
    explicit Prefs(Services services);
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // Emitted after every assignment (equal values included), once the value is stored and its
    // side effect has run.
    Signal<PrefKey> changed;

    // The Boolean preferences by key (any key from `enabled` to `experimentalDesktops` other
    // than the two numbers); named accessors follow.
    bool flag(PrefKey key) const;
    void setFlag(PrefKey key, bool value);

    bool enabled() const { return flag(PrefKey::enabled); }
    void setEnabled(bool v) { setFlag(PrefKey::enabled, v); }
    bool restoreAutomatically() const { return flag(PrefKey::restoreAutomatically); }
    void setRestoreAutomatically(bool v) { setFlag(PrefKey::restoreAutomatically, v); }
    bool alsoRestoreSizes() const { return flag(PrefKey::alsoRestoreSizes); }
    void setAlsoRestoreSizes(bool v) { setFlag(PrefKey::alsoRestoreSizes, v); }
    bool animateRestores() const { return flag(PrefKey::animateRestores); }
    void setAnimateRestores(bool v) { setFlag(PrefKey::animateRestores, v); }
    bool hasOnboarded() const { return flag(PrefKey::hasOnboarded); }
    void setHasOnboarded(bool v) { setFlag(PrefKey::hasOnboarded, v); }
    bool showDockIcon() const { return flag(PrefKey::showDockIcon); }
    void setShowDockIcon(bool v) { setFlag(PrefKey::showDockIcon, v); }
    bool launchAtLogin() const { return flag(PrefKey::launchAtLogin); }
    void setLaunchAtLogin(bool v) { setFlag(PrefKey::launchAtLogin, v); }
    bool placeNewApps() const { return flag(PrefKey::placeNewApps); }
    void setPlaceNewApps(bool v) { setFlag(PrefKey::placeNewApps, v); }
    bool triggerCountdown() const { return flag(PrefKey::triggerCountdown); }
    void setTriggerCountdown(bool v) { setFlag(PrefKey::triggerCountdown, v); }
    bool tipDismissed() const { return flag(PrefKey::tipDismissed); }
    void setTipDismissed(bool v) { setFlag(PrefKey::tipDismissed, v); }
    bool analyticsEnabled() const { return flag(PrefKey::analyticsEnabled); }
    void setAnalyticsEnabled(bool v) { setFlag(PrefKey::analyticsEnabled, v); }
    bool experimentalDesktops() const { return flag(PrefKey::experimentalDesktops); }
    void setExperimentalDesktops(bool v) { setFlag(PrefKey::experimentalDesktops, v); }

    std::int64_t triggerCountdownSeconds() const { return triggerCountdownSeconds_; }
    void setTriggerCountdownSeconds(std::int64_t seconds);
    double displaySettleSeconds() const { return displaySettleSeconds_; }
    void setDisplaySettleSeconds(double seconds);

    std::optional<HotKeyCombo> stashHotKey() const { return hotKeys_[0]; }
    void setStashHotKey(std::optional<HotKeyCombo> combo) { setHotKey(PrefKey::stashHotKey, combo); }
    std::optional<HotKeyCombo> restoreHotKey() const { return hotKeys_[1]; }
    void setRestoreHotKey(std::optional<HotKeyCombo> combo) { setHotKey(PrefKey::restoreHotKey, combo); }
    std::optional<HotKeyCombo> saveLayoutHotKey() const { return hotKeys_[2]; }
    void setSaveLayoutHotKey(std::optional<HotKeyCombo> combo) {
        setHotKey(PrefKey::saveLayoutHotKey, combo);
    }
    std::optional<HotKeyCombo> undoHotKey() const { return hotKeys_[3]; }
    void setUndoHotKey(std::optional<HotKeyCombo> combo) { setHotKey(PrefKey::undoHotKey, combo); }

    // A hot key as stored: the JSON object {"keyCode", "modifiers"} as bytes.
    static DefaultsData encodeHotKey(const HotKeyCombo& combo);
    // The stored bytes read strictly, since the file is the user's to edit: one JSON object with
    // both members as whole numbers from 0 to 2^32-1 (other members are ignored); anything
    // else, including bytes that are not JSON, gives nothing. Never throws.
    static std::optional<HotKeyCombo> decodeHotKey(const DefaultsData& data);

    // The countdown lengths a user can choose, and the nearest of them to a value (the smaller
    // on a tie; 3 for a value that is not a number).
    static constexpr std::array<std::int64_t, 7> countdownMarks{3, 5, 10, 15, 30, 45, 60};
    static std::int64_t nearestCountdownMark(double seconds);

  private:
    static std::size_t hotKeyIndex(PrefKey key);
    void setHotKey(PrefKey key, std::optional<HotKeyCombo> combo);
    // The load rule: the data under the key decoded, nothing when absent or undecodable.
    std::optional<HotKeyCombo> loadHotKey(PrefKey key);
    // Whether the key holds the cleared mark (empty data) that a user's clearing stores.
    bool isClearedMarker(PrefKey key);
    // The save rule: the encoding under the key, or the key removed.
    void saveHotKey(PrefKey key, const std::optional<HotKeyCombo>& combo);
    // Runs the switch's effect; gives the value the preference really holds afterwards.
    bool applySideEffect(PrefKey key, bool value);

    Services services_;
    std::array<bool, static_cast<std::size_t>(PrefKey::experimentalDesktops) + 1> flags_{};
    std::int64_t triggerCountdownSeconds_ = 3;
    double displaySettleSeconds_ = 1.5;
    std::array<std::optional<HotKeyCombo>, 4> hotKeys_{};
};

}  // namespace ordalux
