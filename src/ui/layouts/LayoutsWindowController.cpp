#include "ui/layouts/LayoutsWindowController.h"

#include <QVBoxLayout>
#include <QWidget>

#include "app/settings/SettingsModel.h"
#include "platform/Application.h"
#include "ui/kit/WindowFrames.h"
#include "ui/layouts/LayoutsView.h"

namespace ordalux {

LayoutsWindowController::LayoutsWindowController(AppController& controller, SettingsModel& model,
                                                 Environment environment)
    : model_(model), environment_(environment), chains_(controller), context_{model_,
                                                                              controller,
                                                                              chains_,
                                                                              environment_.prefs,
                                                                              environment_.applications,
                                                                              nullptr} {}

LayoutsWindowController::~LayoutsWindowController() {
    // The frame outlives the run also when the program quits with the window open.
    if (window_ && window_->isVisible()) window_->saveFrame();
}

void LayoutsWindowController::show(const std::optional<std::string>& section) {
    show(section ? layoutsSectionFromRaw(*section) : std::nullopt);
}

void LayoutsWindowController::show(std::optional<LayoutsSection> section) {
    model_.refresh();
    if (section) model_.setLayoutsSection(*section);
    if (!window_) build();
    if (environment_.application) environment_.application->activate(true);
    WindowFrames::bringToFront(*window_);
}

void LayoutsWindowController::build() {
    window_ = std::make_unique<KeptFrameWindow>(environment_.defaults, frameName);
    window_->setObjectName(QStringLiteral("layoutsWindow"));
    window_->setWindowTitle(QString::fromUtf8(title));
    context_.window = window_.get();
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new LayoutsView(context_);
    layout->addWidget(view_);
    WindowFrames::placeNew(environment_.defaults, frameName, *window_, QSize(width, height));
}

void LayoutsWindowController::orderOut() {
    if (window_) window_->hide();
}

bool LayoutsWindowController::isVisible() const { return window_ && window_->isVisible(); }

bool LayoutsWindowController::isMiniaturized() const { return window_ && window_->isMinimized(); }

void LayoutsWindowController::orderFrontRegardless() {
    if (!window_) return;
    window_->show();
    window_->raise();
}

QWidget* LayoutsWindowController::window() const { return window_.get(); }

}  // namespace ordalux
