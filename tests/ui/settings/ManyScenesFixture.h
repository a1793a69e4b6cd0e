#pragma once

#include <QApplication>
#include <QPoint>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <optional>
#include <string>

#include "support/ManyScenesSupport.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/SettingsWindowFixture.h"

namespace ordalux::settingstest {

// The real Settings window over 1,000 scenes of one desk, every fifth with a hot key; past 50
// keyed scenes the keys repeat, and a repeated key's row says what holds it under its recorder.
class ManyScenesSettingsTest : public SettingsWindowTest {
  public:
    static constexpr int sceneCount = 1000;

    ManyScenesSettingsTest() {
        testsupport::writeScenes(home.dataDir(), testsupport::numberedScenes(sceneCount, "desk", {}, 5));
    }
    // Settings opened on the section, laid out: the pane it shows.
    QWidget* openSection(const std::string& section) {
        auto& settings = open();
        settings.show(std::optional<std::string>(section));
        settle();
        return settings.view()->pane();
    }
    void settle() {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            loop.runUntilIdle();
        }
    }
    QScrollBar* pageBar() { return window->view()->detail()->verticalScrollBar(); }
    const SceneRecord& scene(std::size_t index) { return editor().scenes().at(index); }
    // Whether the page shows the widget whole.
    bool inView(const QWidget* widget) {
        const QWidget* viewport = window->view()->detail()->viewport();
        return viewport->rect().contains(QRect(widget->mapTo(viewport, QPoint(0, 0)), widget->size()));
    }
};

}  // namespace ordalux::settingstest
