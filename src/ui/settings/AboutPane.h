#pragma once

class QWidget;

namespace ordalux {

struct SettingsPaneContext;

// The "About" section: the program, its usage totals and its version.
QWidget* makeAboutPane(SettingsPaneContext& context);

}  // namespace ordalux
