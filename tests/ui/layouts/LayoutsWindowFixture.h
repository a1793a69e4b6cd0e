#pragma once

#include <QApplication>
#include <QTest>

#include <memory>
#include <optional>

#include "ui/kit/Sidebar.h"
#include "ui/layouts/LayoutsView.h"
#include "ui/layouts/LayoutsWindowController.h"
#include "ui/settings/SettingsWindowFixture.h"

namespace ordalux::layoutstest {

// The real Layouts window on Qt's offscreen screen, over the controller on a simulated desk
// whose layout was learned at launch (Mail and Notes on one display).
class LayoutsWindowTest : public settingstest::SettingsWindowTest {
  public:
    ~LayoutsWindowTest() override {
        layoutsWindow.reset();
        QApplication::processEvents();
    }
    LayoutsWindowController& openLayouts() {
        if (!controller) launch();
        layoutsWindow = std::make_unique<LayoutsWindowController>(
            editor(), LayoutsWindowController::Environment{.prefs = prefs,
                                                           .defaults = defaults,
                                                           .application = &application,
                                                           .applications = &world.installedApplications()});
        layoutsWindow->show(std::optional<std::string>());
        return *layoutsWindow;
    }
    QWidget* pane() { return layoutsWindow->view()->pane(); }
    // A click on a row of the sidebar, as the user makes it.
    void pickSection(int row) {
        Sidebar* sidebar = layoutsWindow->view()->sidebar();
        QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, sidebar->rowRect(row).center());
    }
    template <class T>
    T* named(const char* name) {
        QApplication::processEvents();  // the panes' old content goes after its handler
        return pane()->findChild<T*>(QString::fromUtf8(name));
    }
    // Saves a layout for another desk, named `name`.
    void storeOtherDesk(const std::string& configID, const std::string& name) {
        Layout other = *stored();
        other.configID = configID;
        other.name = name;
        controller->layouts().saveLearned(other);
        controller->layouts().renameDesk(configID, name);
        editor().refresh();
    }
    std::unique_ptr<LayoutsWindowController> layoutsWindow;
};

}  // namespace ordalux::layoutstest
