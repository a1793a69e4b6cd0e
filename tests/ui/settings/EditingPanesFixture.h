#pragma once

// One Settings pane at a time on the real model and controller, on the simulated desk and the
// virtual clock.

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <memory>
#include <optional>

#include "ui/settings/HotKeyTrailing.h"
#include "ui/settings/SettingsWindowFixture.h"

namespace ordalux::settingstest {

inline constexpr std::uint32_t editingShiftOption = HotKeyCombo::shiftBit | HotKeyCombo::optionBit;
inline constexpr const char* editingFocusID = "5A1E0000-0000-4000-8000-0000000000F1";
inline constexpr const char* editingCallsID = "5A1E0000-0000-4000-8000-0000000000F2";

// One pane in a window of its own, built as the Settings window builds it.
class EditingPanesTest : public SettingsWindowTest {
  public:
    ~EditingPanesTest() override {
        delete host;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    template <class Pane>
    Pane* show() {
        if (!controller) launch();
        delete host;  // one pane at a time: the one before goes with its context
        env = std::make_unique<SettingsEnvironment>(environment());
        host = new QWidget;
        context = std::make_unique<SettingsPaneContext>(SettingsPaneContext{editor(), *env, host});
        auto* pane = new Pane(*context, host);
        host->resize(640, 900);
        pane->resize(640, 900);
        host->show();
        return pane;
    }
    // A loop pass of Qt's and of the program's.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            loop.runUntilIdle();
        }
    }
    void record(HotKeyTrailing* row, int key, Qt::KeyboardModifiers modifiers) {
        loop.advanceSeconds(1);
        QTest::mouseClick(row->recorder()->button(), Qt::LeftButton);
        ASSERT_TRUE(row->recorder()->isRecording());
        QTest::keyClick(host, static_cast<Qt::Key>(key), modifiers);
        settle();
    }
    // The open sheet's button with the text.
    static QPushButton* sheetButton(QWidget* sheet, const QString& text) {
        for (auto* button : sheet->findChildren<QPushButton*>())
            if (button->text() == text) return button;
        return nullptr;
    }
    std::optional<SceneRecord> scene(const char* id) {
        return controller->scenes().scene(*Uuid::fromString(id));
    }
    void addTwoScenes() {
        launch();
        addScene("Focus", Rect::make(0, 0, 800, 600), editingFocusID);
        addScene("Calls", Rect::make(0, 0, 800, 600), editingCallsID);
        editor().refresh();
    }

    std::unique_ptr<SettingsEnvironment> env;
    std::unique_ptr<SettingsPaneContext> context;
    QWidget* host = nullptr;
};

}  // namespace ordalux::settingstest
