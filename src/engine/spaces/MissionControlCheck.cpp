#include "engine/spaces/MissionControlCheck.h"

namespace ordalux {

std::optional<bool> MissionControlCheck::separateSpacesEnabled() const {
    // The domain is re-read at every call: the General pane redrawn after the user changed the
    // setting must show the new state, not the one this process first loaded.
    preferences_->synchronize(domain);
    const std::optional<PropertyList> value = preferences_->copyValue(spansDisplaysKey, domain);
    if (value) {
        if (auto spans = value->boolean()) return !*spans;
    }
    return true;
}

void MissionControlCheck::openSettings() const { (void)urls_->open(settingsURL); }

}  // namespace ordalux
