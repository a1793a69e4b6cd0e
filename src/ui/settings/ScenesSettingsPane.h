#pragma once

class QWidget;

namespace ordalux {

struct SettingsPaneContext;

// The "Scenes" section: each scene's name, options and hot key.
QWidget* makeScenesSettingsPane(SettingsPaneContext& context);

}  // namespace ordalux
