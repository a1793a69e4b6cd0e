#pragma once

class QWidget;

namespace ordalux {

struct SettingsPaneContext;

// The "General" section: the program-wide switches.
QWidget* makeGeneralPane(SettingsPaneContext& context);

}  // namespace ordalux
