#include "ui/layouts/AppIcons.h"

#include <QFileInfo>

#include "platform/InstalledApplications.h"

namespace ordalux {

namespace {

QIcon genericApplicationIcon() {
    QIcon icon = QIcon::fromTheme(QStringLiteral("application-x-executable"));
    if (icon.isNull()) icon = QIcon::fromTheme(QStringLiteral("applications-other"));
    if (icon.isNull()) {
        // No icon theme at all: a plain rounded square keeps the chips and cards aligned.
        QPixmap square(32, 32);
        square.fill(QColor(128, 128, 128, 90));
        icon = QIcon(square);
    }
    return icon;
}

}  // namespace

QIcon applicationIcon(const InstalledApplication& application) {
    if (!application.icon.empty()) {
        const QString name = QString::fromStdString(application.icon);
        QIcon icon = QFileInfo(name).isAbsolute() ? QIcon(name) : QIcon::fromTheme(name);
        if (!icon.isNull()) return icon;
    }
    return genericApplicationIcon();
}

QIcon applicationIcon(InstalledApplications* applications, const std::string& bundleID) {
    if (applications && !bundleID.empty())
        if (auto app = applications->application(bundleID)) return applicationIcon(*app);
    return genericApplicationIcon();
}

}  // namespace ordalux
