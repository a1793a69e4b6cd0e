#include "engine/spaces/MissionControlCheck.h"

namespace ordalux {

std::optional<bool> MissionControlCheck::separateSpacesEnabled() const {
    // Read at every call, without synchronising: the preference service serves the setting as
    // the system last stored it, so the General pane redrawn after a change shows the new state.
    const std::optional<PropertyList> value = preferences_->copyValue(spansDisplaysKey, domain);
    if (value) {
        if (auto spans = value->boolean()) return !*spans;
    }
    return true;
}

void MissionControlCheck::openSettings() const { (void)urls_->open(settingsURL); }

}  // namespace ordalux
