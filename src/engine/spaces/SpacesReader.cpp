#include "engine/spaces/SpacesReader.h"

#include <variant>

namespace ordalux {

Bindings SpacesReader::bindings() const {
    preferences_->synchronize(domain);
    const std::optional<PropertyList> value = preferences_->copyValue(bindingsKey, domain);
    if (!value) return {};
    const std::optional<BindingEntries> entries = SpacesPlist::bindingEntries(*value);
    if (!entries) return {};
    return SpacesPlist::normalizedBindings(*entries);
}

std::vector<SpaceInfo> SpacesReader::liveSpacesIn(PreferenceDomains& preferences) {
    const std::optional<PropertyList> value = preferences.copyValue(configurationKey, domain);
    if (!value) return {};
    const PropertyList::Dictionary* configuration = value->textKeyedDictionary();
    if (!configuration) return {};
    SpacesResult result = SpacesPlist::liveSpacesFromConfiguration(*configuration);
    if (auto* spaces = std::get_if<std::vector<SpaceInfo>>(&result)) return std::move(*spaces);
    return {};
}

std::vector<SpaceInfo> SpacesReader::liveSpacesNow() const {
    std::vector<SpaceInfo> live = skyLight_->liveSpaces();
    if (!live.empty()) return live;
    return liveSpaces();
}

}  // namespace ordalux
