#include "core/model/SceneFixture.h"

namespace ordalux {

const std::set<std::string>& SceneFixture::allowedBundleIDs() {
    static const std::set<std::string> ids{"com.apple.Chess",      "com.apple.FontBook",
                                           "com.apple.Dictionary", "com.apple.calculator",
                                           "com.apple.TextEdit",   "com.apple.Stickies"};
    return ids;
}

std::optional<SceneRecord> SceneFixture::make(const std::string& configID, const std::string& deskName,
                                              const std::vector<DisplayInfo>& displays,
                                              const std::vector<WindowRecord>& windows, const Uuid& id,
                                              Date now) {
    std::vector<WindowRecord> kept;
    for (const WindowRecord& window : windows) {
        if (allowedBundleIDs().contains(window.bundleID)) kept.push_back(window);
    }
    if (kept.empty()) return std::nullopt;

    Layout layout;
    layout.configID = configID;
    layout.name = deskName;
    layout.layoutName = std::string(sceneName);
    layout.savedAt = now;
    layout.displays = displays;
    layout.windows = std::move(kept);

    SceneRecord scene;
    scene.id = id;
    scene.configID = configID;
    scene.name = std::string(sceneName);
    scene.createdAt = now;
    scene.opensMissingApps = false;
    scene.hidesOtherApps = false;
    scene.closesOtherApps = false;
    scene.wallpaperPath = std::nullopt;
    scene.hotKey = std::nullopt;
    scene.gutter = PresetGutter::minimal;
    scene.layout = std::move(layout);
    scene.desktopAssignments = {};
    return scene;
}

}  // namespace ordalux
