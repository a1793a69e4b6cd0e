#include "engine/spaces/SkyLightSpaces.h"

#include "core/spaces/SpacesPlist.h"

namespace ordalux {

void SkyLightSpaces::bind() {
    if (!functions_.open(frameworkPath, openMode)) return;
    mainConnection_ = functions_.lookUpMainConnectionID(mainConnectionSymbol);
    copySpaces_ = functions_.lookUpCopyManagedDisplaySpaces(copySpacesSymbol);
}

std::vector<SpaceInfo> SkyLightSpaces::liveSpaces() {
    std::call_once(bound_, [this] { bind(); });
    if (!mainConnection_ || !copySpaces_) return {};
    const std::optional<PropertyList> answer = copySpaces_(mainConnection_());
    if (!answer) return {};
    const auto monitors = SpacesPlist::textKeyedDictionaries(*answer);
    if (!monitors) return {};
    return SpacesPlist::liveSpaces(*monitors);
}

}  // namespace ordalux
