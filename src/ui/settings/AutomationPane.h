#pragma once

class QWidget;

namespace ordalux {

struct SettingsPaneContext;

// The "Automation" section: the triggers and the countdown.
QWidget* makeAutomationPane(SettingsPaneContext& context);

}  // namespace ordalux
