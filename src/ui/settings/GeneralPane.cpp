#include "ui/settings/GeneralPane.h"

#include "ui/kit/SettingsForm.h"
#include "ui/kit/Widgets.h"
#include "ui/settings/SettingsContext.h"

namespace ordalux {

QWidget* makeGeneralPane(SettingsPaneContext&) {
    auto* pane = new SettingsPaneStack;
    pane->add(new PaneTitle(QStringLiteral("General")));
    return pane;
}

}  // namespace ordalux
