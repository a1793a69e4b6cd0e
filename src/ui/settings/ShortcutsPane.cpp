#include "ui/settings/ShortcutsPane.h"

#include "ui/kit/SettingsForm.h"
#include "ui/kit/Widgets.h"
#include "ui/settings/SettingsContext.h"

namespace ordalux {

QWidget* makeShortcutsPane(SettingsPaneContext&) {
    auto* pane = new SettingsPaneStack;
    pane->add(new PaneTitle(QStringLiteral("Shortcuts")));
    return pane;
}

}  // namespace ordalux
