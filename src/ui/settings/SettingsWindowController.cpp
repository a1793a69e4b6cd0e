#include "ui/settings/SettingsWindowController.h"

#include <QVBoxLayout>
#include <QWidget>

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
    : model_(model), environment_(std::move(environment)), chains_(controller), context_{model_,
                                                                                         controller,
                                                                                         chains_,
                                                                                         environment_,
                                                                                         nullptr,
                                                                                         nullptr} {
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

SettingsWindowController::~SettingsWindowController() {
    // The frame outlives the run also when the program quits with the window open.
    if (window_ && window_->isVisible()) window_->saveFrame();
}

void SettingsWindowController::show(const std::optional<std::string>& section) {
    show(section ? settingsSectionFromRaw(*section) : std::nullopt);
}

void SettingsWindowController::show(std::optional<SettingsSection> section) {
    if (section) model_.setSelectedSection(*section);
    model_.refresh();
    if (!window_) build();
    if (environment_.application) environment_.application->activate(true);
    WindowFrames::bringToFront(*window_);
}

void SettingsWindowController::build() {
    window_ = std::make_unique<KeptFrameWindow>(environment_.defaults, frameName);
    window_->setObjectName(QStringLiteral("settingsWindow"));
    window_->setWindowTitle(QString::fromUtf8(title));
    context_.window = window_.get();
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new SettingsView(context_);
    layout->addWidget(view_);
    WindowFrames::placeNew(environment_.defaults, frameName, *window_, QSize(width, height));
}

void SettingsWindowController::orderOut() {
    if (window_) window_->hide();
}

bool SettingsWindowController::isVisible() const { return window_ && window_->isVisible(); }

bool SettingsWindowController::isMiniaturized() const { return window_ && window_->isMinimized(); }

void SettingsWindowController::orderFrontRegardless() {
    if (!window_) return;
    window_->show();
    window_->raise();
}

QWidget* SettingsWindowController::window() const { return window_.get(); }

}  // namespace ordalux
