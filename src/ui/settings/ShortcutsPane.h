#pragma once

class QWidget;

namespace ordalux {

struct SettingsPaneContext;

// The "Shortcuts" section: the desk actions' and the scenes' hot keys.
QWidget* makeShortcutsPane(SettingsPaneContext& context);

}  // namespace ordalux
