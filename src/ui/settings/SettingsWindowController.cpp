#include "ui/settings/SettingsWindowController.h"

#include "app/settings/DisplayIdentifier.h"
#include "app/settings/SettingsModel.h"
#include "core/windows/CoordSpace.h"
#include "engine/windows/DisplayWatcher.h"
#include "platform/Application.h"
#include "ui/kit/WindowFrames.h"
#include "ui/settings/SettingsView.h"

namespace ordalux {

SettingsWindowController::SettingsWindowController(AppController& controller, SettingsModel& model,
                                                   SettingsEnvironment environment)
    : model_(model),
      environment_(std::move(environment)),
      chains_(controller),
      context_{model_, controller, chains_, environment_, nullptr, nullptr},
      window_(environment_.defaults, {frameName, "settingsWindow", title, QSize(width, height)}) {
    if (environment_.overlays) {
        AppController* owner = &controller;
        identifier_ = std::make_unique<DisplayIdentifier>(*environment_.overlays, environment_.loop, [owner] {
            std::vector<Rect> frames;
            if (auto* watcher = owner->displayWatcher())
                for (const auto& display : watcher->displays()) frames.push_back(display.frame);
            return CoordSpace::primaryHeight(frames);
        });
        context_.displayIdentifier = identifier_.get();
    }
}

SettingsWindowController::~SettingsWindowController() = default;

void SettingsWindowController::show(const std::optional<std::string>& section) {
    show(section ? settingsSectionFromRaw(*section) : std::nullopt);
}

void SettingsWindowController::show(std::optional<SettingsSection> section) {
    if (section) model_.setSelectedSection(*section);
    model_.refresh();
    window_.build([this](QWidget& window) {
        context_.window = &window;
        return view_ = new SettingsView(context_);
    });
    if (environment_.application) environment_.application->activate(true);
    window_.bringToFront();
}

}  // namespace ordalux
