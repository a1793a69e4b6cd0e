#include "ui/settings/SettingsWindowController.h"

#include "app/editing/DisplayIdentifier.h"
#include "app/editing/Editor.h"
#include "platform/Application.h"
#include "ui/kit/WindowFrames.h"
#include "ui/settings/SettingsView.h"

namespace ordalux {

SettingsWindowController::SettingsWindowController(Editor& editor, SettingsEnvironment environment)
    : editor_(editor),
      environment_(std::move(environment)),
      context_{editor_, environment_, nullptr, nullptr},
      window_(environment_.defaults, {frameName, "settingsWindow", title, QSize(width, height),
                                      QSize(SettingsView::leastWidth, SettingsView::leastHeight)}) {
    if (environment_.overlays) {
        Editor* owner = &editor_;
        identifier_ = std::make_unique<DisplayIdentifier>(*environment_.overlays, environment_.loop,
                                                          [owner] { return owner->primaryHeight(); });
        context_.displayIdentifier = identifier_.get();
    }
}

SettingsWindowController::~SettingsWindowController() = default;

void SettingsWindowController::show(const std::optional<std::string>& section) {
    show(section ? settingsSectionFromRaw(*section) : std::nullopt);
}

void SettingsWindowController::show(std::optional<SettingsSection> section) {
    if (section) editor_.setSelectedSection(*section);
    editor_.refresh();
    window_.build([this](QWidget& window) {
        context_.window = &window;
        return view_ = new SettingsView(context_);
    });
    if (environment_.application) environment_.application->activate(true);
    window_.bringToFront();
}

}  // namespace ordalux
