#pragma once

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/controller/ControllerTestFixture.h"
#include "app/editing/Editor.h"
#include "platform/sim/SimApplication.h"
#include "platform/sim/SimUrlOpener.h"
#include "ui/settings/SettingsContext.h"
#include "ui/settings/SettingsWindowController.h"

namespace ordalux::settingstest {

// The controller on a simulated desk with the real editor and the real Settings
// window on Qt's offscreen screen.
class SettingsWindowTest : public controllertest::AppControllerTest {
  public:
    SimApplication application{loop};
    SimUrlOpener urls{loop};

    SettingsWindowTest() {
        makeEditor = [this](AppController& owner) -> std::unique_ptr<EditorHook> {
            return std::make_unique<Editor>(
                owner, Editor::Services{.defaults = defaults, .loop = loop, .notifications = &notifications});
        };
    }
    ~SettingsWindowTest() override {
        window.reset();
        QApplication::processEvents();
    }

    SettingsEnvironment environment() {
        return SettingsEnvironment{.prefs = prefs,
                                   .defaults = defaults,
                                   .loop = loop,
                                   .application = &application,
                                   .updater = {},
                                   .permission = nullptr,
                                   .grantPermission = {},
                                   .missionControl = nullptr,
                                   // The controller's analytics has a relay to send to.
                                   .analyticsRelay = true,
                                   .urls = &urls,
                                   .overlays = &overlays};
    }
    Editor& editor() { return *static_cast<Editor*>(controller->editor()); }
    // Launches the controller and makes the window's controller (no window yet).
    SettingsWindowController& open() {
        if (!controller) launch();
        window = std::make_unique<SettingsWindowController>(editor(), environment());
        return *window;
    }
    // Every text a label of the widget shows, in widget order.
    static std::vector<std::string> texts(const QWidget* root) {
        std::vector<std::string> found;
        for (const auto* label : root->findChildren<QLabel*>())
            if (label->isVisibleTo(root) || !label->isHidden()) found.push_back(label->text().toStdString());
        return found;
    }
    // The room between the lowest element of a scroll area's content and the content's end: what
    // a scroll to the end shows under the last element.
    static int roomBelowContent(const QScrollArea* scroll) {
        int lowest = 0;
        for (const QWidget* element : scroll->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!element->isHidden()) lowest = std::max(lowest, element->geometry().bottom() + 1);
        return scroll->widget()->height() - lowest;
    }
    std::unique_ptr<SettingsWindowController> window;
};

}  // namespace ordalux::settingstest
