#include "ui/settings/AboutPane.h"

#include "ui/kit/SettingsForm.h"
#include "ui/kit/Widgets.h"
#include "ui/settings/SettingsContext.h"

namespace ordalux {

QWidget* makeAboutPane(SettingsPaneContext&) {
    auto* pane = new SettingsPaneStack;
    pane->add(new PaneTitle(QStringLiteral("About")));
    return pane;
}

}  // namespace ordalux
