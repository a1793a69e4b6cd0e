#pragma once

class QWidget;

namespace ordalux {

struct SettingsPaneContext;

// The "Displays" section: the connected displays and the settle delay.
QWidget* makeDisplaysPane(SettingsPaneContext& context);

}  // namespace ordalux
