#include "app/prefs/Prefs.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <map>
#include <string>

#include "core/base/AppLog.h"
#include "core/base/OrdaluxJSON.h"

namespace ordalux {

namespace {

constexpr std::array<std::string_view, 18> keyNames{
    "enabled",
    "restoreAutomatically",
    "alsoRestoreSizes",
    "animateRestores",
    "hasOnboarded",
    "showDockIcon",
    "launchAtLogin",
    "placeNewApps",
    "triggerCountdown",
    "triggerCountdownSeconds",
    "displaySettleSeconds",
    "tipDismissed",
    "analyticsEnabled",
    "experimentalDesktops",
    "stashHotKey",
    "restoreHotKey",
    "saveLayoutHotKey",
    "undoHotKey",
};

// A stored hot key is a few dozen bytes; anything much larger is not one.
constexpr std::size_t maxHotKeyBytes = 4096;

bool isFlag(PrefKey key) {
    return key <= PrefKey::experimentalDesktops && key != PrefKey::triggerCountdownSeconds &&
           key != PrefKey::displaySettleSeconds;
}

std::string name(PrefKey key) { return std::string(keyName(key)); }

}  // namespace

std::string_view keyName(PrefKey key) { return keyNames[static_cast<std::size_t>(key)]; }

Prefs::Prefs(Services services) : services_(services) {
    UserDefaults& defaults = services_.defaults;
    defaults.registerDefaults({
        {"enabled", true},
        {"restoreAutomatically", true},
        {"alsoRestoreSizes", true},
        {"animateRestores", true},
        {"placeNewApps", true},
        {"triggerCountdown", true},
        {"analyticsEnabled", true},
        {"triggerCountdownSeconds", std::int64_t{3}},
        {"displaySettleSeconds", 1.5},
    });
    for (std::size_t i = 0; i < flags_.size(); ++i) {
        auto key = static_cast<PrefKey>(i);
        if (isFlag(key)) flags_[i] = defaults.boolValue(name(key));
    }
    triggerCountdownSeconds_ =
        nearestCountdownMark(defaults.doubleValue(name(PrefKey::triggerCountdownSeconds)));
    displaySettleSeconds_ = defaults.doubleValue(name(PrefKey::displaySettleSeconds));

    // Each hot key is assigned and stored back: the defaults land in the store on the first
    // launch, and a key whose value came out as none is removed, unless the user cleared it:
    // that stays stored as cleared, so the default never fills it again.
    auto present = [&](PrefKey key) { return defaults.object(name(key)).has_value(); };
    std::array<bool, 4> cleared{};
    for (auto key : {PrefKey::stashHotKey, PrefKey::restoreHotKey, PrefKey::saveLayoutHotKey})
        cleared[hotKeyIndex(key)] = isClearedMarker(key);
    std::optional<HotKeyCombo> stash = loadHotKey(PrefKey::stashHotKey);
    hotKeys_[0] = stash || cleared[0] ? stash : std::optional(defaultStashHotKey);
    hotKeys_[1] = present(PrefKey::restoreHotKey) ? loadHotKey(PrefKey::restoreHotKey)
                                                  : std::optional(defaultRestoreHotKey);
    hotKeys_[2] = present(PrefKey::saveLayoutHotKey) ? loadHotKey(PrefKey::saveLayoutHotKey)
                                                     : std::optional(defaultSaveLayoutHotKey);
    hotKeys_[3] = loadHotKey(PrefKey::undoHotKey);
    for (auto key :
         {PrefKey::stashHotKey, PrefKey::restoreHotKey, PrefKey::saveLayoutHotKey, PrefKey::undoHotKey}) {
        const auto index = hotKeyIndex(key);
        if (cleared[index]) continue;
        saveHotKey(key, hotKeys_[index]);
    }
}

bool Prefs::flag(PrefKey key) const {
    if (!isFlag(key)) std::abort();
    return flags_[static_cast<std::size_t>(key)];
}

void Prefs::setFlag(PrefKey key, bool value) {
    if (!isFlag(key)) std::abort();
    flags_[static_cast<std::size_t>(key)] = value;
    services_.defaults.set(name(key), value);
    if (const bool actual = applySideEffect(key, value); actual != value) {
        flags_[static_cast<std::size_t>(key)] = actual;
        services_.defaults.set(name(key), actual);
    }
    changed.emit(key);
}

void Prefs::setTriggerCountdownSeconds(std::int64_t seconds) {
    triggerCountdownSeconds_ = seconds;
    services_.defaults.set(name(PrefKey::triggerCountdownSeconds), seconds);
    changed.emit(PrefKey::triggerCountdownSeconds);
}

void Prefs::setDisplaySettleSeconds(double seconds) {
    displaySettleSeconds_ = seconds;
    services_.defaults.set(name(PrefKey::displaySettleSeconds), seconds);
    changed.emit(PrefKey::displaySettleSeconds);
}

bool Prefs::applySideEffect(PrefKey key, bool value) {
    if (key == PrefKey::showDockIcon && services_.application) {
        services_.application->setActivationPolicy(value ? ActivationPolicy::regular
                                                         : ActivationPolicy::accessory);
    }
    if (key == PrefKey::launchAtLogin && services_.loginItem) {
        LoginItem& item = *services_.loginItem;
        auto error = value ? item.registerMainApp() : item.unregisterMainApp();
        // A failure leaves the switch (and the stored value) on what the system really has,
        // so it never shows a login start that will not happen.
        if (error) {
            const bool registered = item.isRegistered();
            AppLog::shared().log(std::string("login item: ") + (value ? "registering" : "unregistering") +
                                 " failed: " + *error + "; registered now: " + (registered ? "yes" : "no"));
            return registered;
        }
    }
    return value;
}

std::size_t Prefs::hotKeyIndex(PrefKey key) {
    switch (key) {
        case PrefKey::stashHotKey:
            return 0;
        case PrefKey::restoreHotKey:
            return 1;
        case PrefKey::saveLayoutHotKey:
            return 2;
        case PrefKey::undoHotKey:
            return 3;
        default:
            std::abort();
    }
}

void Prefs::setHotKey(PrefKey key, std::optional<HotKeyCombo> combo) {
    hotKeys_[hotKeyIndex(key)] = combo;
    // A key with a default is kept as cleared; removing it would bring the default back.
    if (!combo && key != PrefKey::undoHotKey)
        services_.defaults.set(name(key), DefaultsData{});
    else
        saveHotKey(key, combo);
    changed.emit(key);
}

bool Prefs::isClearedMarker(PrefKey key) {
    auto data = services_.defaults.dataValue(name(key));
    return data && data->empty();
}

std::optional<HotKeyCombo> Prefs::loadHotKey(PrefKey key) {
    auto data = services_.defaults.dataValue(name(key));
    if (!data) return std::nullopt;
    return decodeHotKey(*data);
}

void Prefs::saveHotKey(PrefKey key, const std::optional<HotKeyCombo>& combo) {
    if (combo) {
        services_.defaults.set(name(key), encodeHotKey(*combo));
    } else {
        services_.defaults.remove(name(key));
    }
}

DefaultsData Prefs::encodeHotKey(const HotKeyCombo& combo) {
    std::string text = JSONCoding<HotKeyCombo>::encode(combo).dump();
    return DefaultsData(text.begin(), text.end());
}

std::optional<HotKeyCombo> Prefs::decodeHotKey(const DefaultsData& data) {
    if (data.empty() || data.size() > maxHotKeyBytes) return std::nullopt;
    try {
        Json json = Json::parse(data.begin(), data.end(), nullptr, false);
        if (json.is_discarded() || !json.is_object()) return std::nullopt;
        return JSONReader(json).as<HotKeyCombo>();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::int64_t Prefs::nearestCountdownMark(double seconds) {
    std::int64_t best = countdownMarks.front();
    double bestDistance = std::abs(seconds - static_cast<double>(best));
    for (std::int64_t mark : countdownMarks) {
        double distance = std::abs(seconds - static_cast<double>(mark));
        if (distance < bestDistance) {
            best = mark;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace ordalux
