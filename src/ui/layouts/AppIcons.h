#pragma once

#include <QIcon>

#include <string>

namespace ordalux {

class InstalledApplications;
struct InstalledApplication;

// The icon of the installed application with this id (its entry's icon, from the icon theme or
// a file), else a generic application icon; never a null icon.
QIcon applicationIcon(InstalledApplications* applications, const std::string& bundleID);
QIcon applicationIcon(const InstalledApplication& application);

}  // namespace ordalux
