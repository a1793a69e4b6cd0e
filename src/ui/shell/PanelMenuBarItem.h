#pragma once

#include <functional>
#include <memory>

#include "core/model/KeyNames.h"
#include "ui/panel/PanelController.h"
#include "ui/panel/StatusItemController.h"
#include "ui/shell/AppDelegate.h"

namespace ordalux {

class MenuPanelView;
class Prefs;

// The menu-bar item as the program runs it: the status item on the given status bar, the
// panel window under it, and the menu panel view inside.
class PanelMenuBarItem final : public MenuBarItem {
  public:
    struct Hooks {
        std::function<void()> quit;             // "Quit Ordalux"
        std::function<void()> checkForUpdates;  // "Check for Updates…"
        std::function<bool()> reduceMotion;
        KeyNameStyle keyNames = KeyNameStyle::symbols;  // how the hot keys' key caps name them
    };

    PanelMenuBarItem(StatusBar& bar, PanelModel& model, Prefs& prefs, MouseMonitors& mouse, MainLoop& loop,
                     Hooks hooks, PanelController::Options panelOptions = {});
    ~PanelMenuBarItem() override;

    void closePanel() override { panel_.close(); }
    void click() override;
    bool isPanelOpen() const override { return panel_.isOpen(); }

    PanelController& panel() { return panel_; }
    StatusItemController& statusItem() { return status_; }
    // The view inside the panel; null until the panel first opened.
    MenuPanelView* view() const;

  private:
    PanelController panel_;
    StatusItemController status_;
};

}  // namespace ordalux
