#pragma once

#include "app/editing/WindowSections.h"

class QWidget;

namespace ordalux {

struct SettingsPaneContext;

// A new pane for the section (each section's own make…Pane), unparented.
QWidget* makeSettingsPane(SettingsSection section, SettingsPaneContext& context);

}  // namespace ordalux
