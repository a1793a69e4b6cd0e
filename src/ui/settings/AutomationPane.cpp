#include "ui/settings/AutomationPane.h"

#include "ui/kit/SettingsForm.h"
#include "ui/kit/Widgets.h"
#include "ui/settings/SettingsContext.h"

namespace ordalux {

QWidget* makeAutomationPane(SettingsPaneContext&) {
    auto* pane = new SettingsPaneStack;
    pane->add(new PaneTitle(QStringLiteral("Automation")));
    return pane;
}

}  // namespace ordalux
