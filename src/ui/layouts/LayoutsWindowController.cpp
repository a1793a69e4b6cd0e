#include "ui/layouts/LayoutsWindowController.h"

#include "app/settings/SettingsModel.h"
#include "platform/Application.h"
#include "ui/kit/WindowFrames.h"
#include "ui/layouts/LayoutsView.h"

namespace ordalux {

LayoutsWindowController::LayoutsWindowController(AppController& controller, SettingsModel& model,
                                                 Environment environment)
    : model_(model),
      environment_(environment),
      chains_(controller),
      context_{model_, controller, chains_, environment_.prefs, environment_.applications, nullptr},
      window_(environment_.defaults, {frameName, "layoutsWindow", title, QSize(width, height)}) {}

LayoutsWindowController::~LayoutsWindowController() = default;

void LayoutsWindowController::show(const std::optional<std::string>& section) {
    show(section ? layoutsSectionFromRaw(*section) : std::nullopt);
}

void LayoutsWindowController::show(std::optional<LayoutsSection> section) {
    model_.refresh();
    if (section) model_.setLayoutsSection(*section);
    window_.build([this](QWidget& window) {
        context_.window = &window;
        return view_ = new LayoutsView(context_);
    });
    if (environment_.application) environment_.application->activate(true);
    window_.bringToFront();
}

}  // namespace ordalux
