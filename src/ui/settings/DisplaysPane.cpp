#include "ui/settings/DisplaysPane.h"

#include "ui/kit/SettingsForm.h"
#include "ui/kit/Widgets.h"
#include "ui/settings/SettingsContext.h"

namespace ordalux {

QWidget* makeDisplaysPane(SettingsPaneContext&) {
    auto* pane = new SettingsPaneStack;
    pane->add(new PaneTitle(QStringLiteral("Displays")));
    return pane;
}

}  // namespace ordalux
