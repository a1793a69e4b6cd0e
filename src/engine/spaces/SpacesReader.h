#pragma once

#include <vector>

#include "core/spaces/SpaceInfo.h"
#include "core/spaces/SpacesPlist.h"
#include "engine/spaces/SkyLightSpaces.h"
#include "platform/PreferenceDomains.h"

namespace ordalux {

// Reads the Spaces preferences: the Dock's application bindings and the Spaces as last
// written there. A cheap handle on the platform; copies read the same sources. Nothing
// here fails: any missing or mistyped value reads as empty.
class SpacesReader final {
  public:
    static constexpr const char* domain = "com.apple.spaces";
    static constexpr const char* bindingsKey = "app-bindings";
    static constexpr const char* configurationKey = "SpacesDisplayConfiguration";

    SpacesReader(PreferenceDomains& preferences, SkyLightSpaces& skyLight)
        : preferences_(&preferences), skyLight_(&skyLight) {}

    // The bindings as stored now (the domain is synchronised first), keys in lower case.
    Bindings bindings() const;
    // The Spaces from the preferences, read without synchronising.
    std::vector<SpaceInfo> liveSpaces() const { return liveSpacesIn(*preferences_); }
    static std::vector<SpaceInfo> liveSpacesIn(PreferenceDomains& preferences);
    // The window server's Spaces when it gives any, else the preferences'.
    std::vector<SpaceInfo> liveSpacesNow() const;

  private:
    PreferenceDomains* preferences_;
    SkyLightSpaces* skyLight_;
};

}  // namespace ordalux
