#include "core/spaces/DesktopResolution.h"

namespace ordalux::DesktopResolution {

Result resolve(const std::map<std::string, std::string>& assignments, const std::vector<SpaceInfo>& live) {
    std::map<std::string, const SpaceInfo*> byUUID;
    for (const SpaceInfo& space : live) byUUID.emplace(space.uuid, &space);  // the first listed stays

    Result result;
    for (const auto& [bundleID, uuid] : assignments) {
        if (auto found = byUUID.find(uuid); found != byUUID.end()) {
            result.resolved.emplace(bundleID, *found->second);
        } else {
            result.missing.emplace(bundleID, uuid);
        }
    }
    return result;
}

namespace {

std::string displayName(const std::string& displayID, const std::vector<DisplayInfo>& displays) {
    if (displayID == "Main") {
        for (const DisplayInfo& display : displays) {
            if (display.frame.origin.x == 0 && display.frame.origin.y == 0) return display.name;
        }
        for (const DisplayInfo& display : displays) {
            if (display.isBuiltin) return display.name;
        }
        return "Main";
    }
    for (const DisplayInfo& display : displays) {
        if (display.uuid == displayID) return display.name;
    }
    return "other display";
}

}  // namespace

std::string label(const SpaceInfo& space, const std::vector<DisplayInfo>& displays) {
    std::string base = "Desktop " + std::to_string(space.index);
    if (displays.size() < 2) return base;
    return base + " (" + displayName(space.displayID, displays) + ")";
}

}  // namespace ordalux::DesktopResolution
