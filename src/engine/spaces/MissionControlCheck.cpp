#include "engine/spaces/MissionControlCheck.h"

namespace ordalux {

std::optional<bool> MissionControlCheck::separateSpacesEnabled() const {
    const std::optional<PropertyList> value = preferences_->copyValue(spansDisplaysKey, domain);
    if (value) {
        if (auto spans = value->boolean()) return !*spans;
    }
    return true;
}

void MissionControlCheck::openSettings() const { (void)urls_->open(settingsURL); }

}  // namespace ordalux
