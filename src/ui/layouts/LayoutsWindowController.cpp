#include "ui/layouts/LayoutsWindowController.h"

#include "app/editing/Editor.h"
#include "platform/Application.h"
#include "ui/kit/WindowFrames.h"
#include "ui/layouts/LayoutsView.h"

namespace ordalux {

LayoutsWindowController::LayoutsWindowController(Editor& editor, Environment environment)
    : editor_(editor),
      environment_(environment),
      context_{editor_, environment_.prefs, environment_.applications, nullptr},
      window_(environment_.defaults, {frameName, "layoutsWindow", title, QSize(width, height),
                                      QSize(LayoutsView::leastWidth, LayoutsView::leastHeight)}) {}

LayoutsWindowController::~LayoutsWindowController() = default;

void LayoutsWindowController::show(const std::optional<std::string>& section) {
    show(section ? layoutsSectionFromRaw(*section) : std::nullopt);
}

void LayoutsWindowController::show(std::optional<LayoutsSection> section) {
    editor_.refresh();
    if (section) editor_.setLayoutsSection(*section);
    window_.build([this](QWidget& window) {
        context_.window = &window;
        return view_ = new LayoutsView(context_);
    });
    if (environment_.application) environment_.application->activate(true);
    window_.bringToFront();
}

}  // namespace ordalux
