#include "ui/shell/PanelMenuBarItem.h"

#include "app/prefs/Prefs.h"
#include "ui/panel/MenuPanelView.h"

namespace ordalux {

PanelMenuBarItem::PanelMenuBarItem(StatusBar& bar, PanelModel& model, Prefs& prefs, MouseMonitors& mouse,
                                   MainLoop& loop, Hooks hooks, PanelController::Options panelOptions)
    : panel_(
          model, mouse, loop,
          [&model, &prefs, &loop, hooks](QWidget* parent) -> QWidget* {
              auto* view = new MenuPanelView(model, prefs, loop, parent);
              if (hooks.quit) view->onQuit = hooks.quit;
              if (hooks.checkForUpdates) view->onCheckForUpdates = hooks.checkForUpdates;
              view->reduceMotion = hooks.reduceMotion;
              view->setKeyNameStyle(hooks.keyNames);
              return view;
          },
          [](QWidget* content, int maxHeight) {
              return static_cast<MenuPanelView*>(content)->fittingSize(maxHeight);
          },
          panelOptions),
      status_(bar, panel_, loop, hooks.keyNames) {}

PanelMenuBarItem::~PanelMenuBarItem() = default;

void PanelMenuBarItem::click() {
    // What a click on the status button does.
    if (auto button = status_.item()->button()) panel_.toggle(button);
}

MenuPanelView* PanelMenuBarItem::view() const { return static_cast<MenuPanelView*>(panel_.content()); }

}  // namespace ordalux
