#include "ui/settings/SettingsPanes.h"

#include <QWidget>

#include "ui/settings/AboutPane.h"
#include "ui/settings/AutomationPane.h"
#include "ui/settings/DisplaysPane.h"
#include "ui/settings/GeneralPane.h"
#include "ui/settings/ScenesSettingsPane.h"
#include "ui/settings/ShortcutsPane.h"

namespace ordalux {

QWidget* makeSettingsPane(SettingsSection section, SettingsPaneContext& context) {
    QWidget* pane = nullptr;
    switch (section) {
        case SettingsSection::general:
            pane = makeGeneralPane(context);
            break;
        case SettingsSection::displays:
            pane = makeDisplaysPane(context);
            break;
        case SettingsSection::shortcuts:
            pane = makeShortcutsPane(context);
            break;
        case SettingsSection::scenes:
            pane = makeScenesSettingsPane(context);
            break;
        case SettingsSection::automation:
            pane = makeAutomationPane(context);
            break;
        case SettingsSection::about:
            pane = makeAboutPane(context);
            break;
    }
    if (pane)
        pane->setObjectName(
            QString::fromUtf8(rawValue(section).data(), static_cast<int>(rawValue(section).size())) +
            QStringLiteral("Pane"));
    return pane;
}

}  // namespace ordalux
