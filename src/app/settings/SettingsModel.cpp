#include "app/settings/SettingsModel.h"

#include "app/analytics/Analytics.h"
#include "core/base/AppLog.h"

namespace ordalux {

SettingsModel::SettingsModel(AppController& controller, Services services)
    : controller_(controller), services_(std::move(services)) {
    // The first value is read, not assigned: the key is written only when a section is chosen.
    if (auto stored = services_.defaults.stringValue(selectedSectionKey))
        if (auto section = settingsSectionFromRaw(*stored)) selectedSection_ = *section;
    refresh();
    if (services_.notifications) {
        std::weak_ptr<char> alive = alive_;
        MainLoop* loop = &services_.loop;
        // The refresh runs once the work that posted the change has returned to the loop.
        sceneStateObserver_ =
            services_.notifications->addObserver(ordaluxSceneStateChanged, [this, alive, loop] {
                loop->post([this, alive] {
                    if (alive.lock()) refresh();
                });
            });
    }
}

SettingsModel::~SettingsModel() { sceneStateObserver_.disconnect(); }

void SettingsModel::setSelectedSection(SettingsSection section) {
    selectedSection_ = section;
    services_.defaults.set(selectedSectionKey, std::string(rawValue(section)));
    changed.emit(Field::selectedSection);
}

void SettingsModel::setLayoutsSection(LayoutsSection section) {
    assign(layoutsSection_, section, Field::layoutsSection);
}

void SettingsModel::refresh() {
    assign(layouts_, controller_.layouts().allLayouts(), Field::layouts);
    assign(scenes_, controller_.scenes().allScenes(), Field::scenes);
    assign(triggers_, controller_.triggers().all(), Field::triggers);
    auto* watcher = controller_.displayWatcher();
    assign(currentConfigID_, watcher ? watcher->configID() : std::string(), Field::currentConfigID);
    assign(activeSceneID_, controller_.sceneApplier().activeSceneID(), Field::activeSceneID);
    refreshed.emit();
}

std::optional<SceneRecord> SettingsModel::stampPreset(const ScenePreset& preset,
                                                      const std::map<std::string, std::string>& assignments) {
    // The live desk, not the one of the last refresh.
    auto* watcher = controller_.displayWatcher();
    const auto displays = watcher ? watcher->displays() : std::vector<DisplayInfo>{};
    const auto configID = watcher ? watcher->configID() : std::string();
    const auto deskName = controller_.layouts().deskName(configID);
    std::vector<std::string> existingNames;
    for (const auto& scene : controller_.scenes().scenes(configID)) existingNames.push_back(scene.name);
    PresetStamper::AppNameLookup appName = services_.appName;
    if (!appName) appName = [](const std::string& bundleID) { return bundleID; };
    auto scene =
        PresetStamper::stamp(preset, assignments, appName, displays, configID, deskName, existingNames);
    if (!scene) return std::nullopt;
    controller_.scenes().add(*scene);
    if (auto* analytics = controller_.analytics())
        analytics->trackSceneCreated("preset", static_cast<std::int64_t>(scene->layout.windows.size()),
                                     static_cast<std::int64_t>(controller_.scenes().allScenes().size()));
    controller_.refreshPanel();
    refresh();
    AppLog::shared().log("preset stamped: " + preset.id + " -> " + scene->name);
    return scene;
}

void SettingsModel::addSceneFromCurrentWindows() {
    const auto n = controller_.scenes().scenes(currentConfigID_).size();
    controller_.addSceneFromCurrentWindows("Scene " + std::to_string(n + 1), "layouts");
    refresh();
}

}  // namespace ordalux
