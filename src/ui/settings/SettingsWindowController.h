#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/base/SectionWindow.h"
#include "app/editing/WindowSections.h"
#include "ui/kit/WindowFrames.h"
#include "ui/settings/SettingsContext.h"

class QWidget;

namespace ordalux {

class DisplayIdentifier;
class Editor;
class SettingsView;

// The one Settings window of the run: built at the first show, kept (closing only hides it)
// until the controller goes. Its frame is kept in the preferences under "settings": restored
// when one was saved, else the window opens 900 x 620 centred on the screen.
class SettingsWindowController final : public SectionWindow {
  public:
    static constexpr const char* frameName = "settings";
    static constexpr const char* title = "Ordalux Settings";
    static constexpr int width = 900;
    static constexpr int height = 620;

    SettingsWindowController(Editor& editor, SettingsEnvironment environment);
    ~SettingsWindowController() override;
    SettingsWindowController(const SettingsWindowController&) = delete;
    SettingsWindowController& operator=(const SettingsWindowController&) = delete;

    // A section's stored name selects it first; an unknown name is ignored.
    void show(const std::optional<std::string>& section) override;
    // In order: the section (stored), the editor's refresh, the window (built once), the
    // application activated, the window in front with the keyboard.
    void show(std::optional<SettingsSection> section);
    void orderOut() override { window_.orderOut(); }
    bool isVisible() const override { return window_.isVisible(); }
    bool isMiniaturized() const override { return window_.isMiniaturized(); }
    void orderFrontRegardless() override { window_.orderFrontRegardless(); }

    // Null before the first show.
    QWidget* window() const { return window_.window(); }
    SettingsView* view() const { return view_; }

  private:
    Editor& editor_;
    SettingsEnvironment environment_;
    std::unique_ptr<DisplayIdentifier> identifier_;
    SettingsPaneContext context_;
    SingleWindow window_;
    SettingsView* view_ = nullptr;
};

}  // namespace ordalux
