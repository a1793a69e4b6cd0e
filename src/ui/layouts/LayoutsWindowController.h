#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/base/SectionWindow.h"
#include "app/editing/WindowSections.h"
#include "ui/kit/WindowFrames.h"
#include "ui/layouts/LayoutsContext.h"

class QWidget;

namespace ordalux {

class Application;
class Editor;
class InstalledApplications;
class Prefs;
class LayoutsView;
class UserDefaults;

// The one Layouts window of the run: built at the first show, kept (closing only hides it) until
// the controller goes. Its frame is kept in the preferences under "layouts": restored when one
// was saved, else the window opens 998 x 764 centred on the screen.
class LayoutsWindowController final : public SectionWindow {
  public:
    static constexpr const char* frameName = "layouts";
    static constexpr const char* title = "Ordalux";
    static constexpr int width = 998;
    static constexpr int height = 764;

    struct Environment {
        Prefs& prefs;
        UserDefaults& defaults;              // the window's frame is kept here
        Application* application = nullptr;  // activated when the window is shown
        InstalledApplications* applications = nullptr;
    };

    LayoutsWindowController(Editor& editor, Environment environment);
    ~LayoutsWindowController() override;
    LayoutsWindowController(const LayoutsWindowController&) = delete;
    LayoutsWindowController& operator=(const LayoutsWindowController&) = delete;

    // A section's name ("desks", "scenes", "rules") selects it first; an unknown name is ignored.
    void show(const std::optional<std::string>& section) override;
    // In order: the editor's refresh, the section (when given), the window (built once), the
    // application activated, the window in front with the keyboard.
    void show(std::optional<LayoutsSection> section);
    void orderOut() override { window_.orderOut(); }
    bool isVisible() const override { return window_.isVisible(); }
    bool isMiniaturized() const override { return window_.isMiniaturized(); }
    void orderFrontRegardless() override { window_.orderFrontRegardless(); }

    // Null before the first show.
    QWidget* window() const { return window_.window(); }
    LayoutsView* view() const { return view_; }

  private:
    Editor& editor_;
    Environment environment_;
    LayoutsPaneContext context_;
    SingleWindow window_;
    LayoutsView* view_ = nullptr;
};

}  // namespace ordalux
