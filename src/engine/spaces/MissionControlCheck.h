#pragma once

#include <optional>

#include "platform/PreferenceDomains.h"
#include "platform/UrlOpener.h"

namespace ordalux {

// Whether displays have separate Spaces, for the Settings window, and the way to the
// system's Desktop & Dock settings.
class MissionControlCheck final {
  public:
    static constexpr const char* domain = "com.apple.spaces";
    static constexpr const char* spansDisplaysKey = "spans-displays";
    static constexpr const char* settingsURL =
        "x-apple.systempreferences:com.apple.Desktop-Settings.extension";

    MissionControlCheck(PreferenceDomains& preferences, UrlOpener& urls)
        : preferences_(&preferences), urls_(&urls) {}

    // Read at each call (nothing cached), without synchronising: "spans-displays" true gives
    // false, false gives true; a missing or mistyped value gives true. Never absent.
    std::optional<bool> separateSpacesEnabled() const;
    // Opens the Desktop & Dock settings; whether the system opened them is not looked at.
    void openSettings() const;

  private:
    PreferenceDomains* preferences_;
    UrlOpener* urls_;
};

}  // namespace ordalux
