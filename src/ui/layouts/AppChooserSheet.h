#pragma once

#include <functional>

#include "app/layouts/AppChoice.h"

class QWidget;

namespace ordalux {

class InstalledApplications;
class Sheet;

// Picks the application that takes a window box's spot: every installed application by name
// (this program left out) with its icon, a filter field, "Cancel" and "Replace", which is the
// default button while an application is selected; a double click picks at once. Shown
// window-modal over `window` at once; `onChosen` runs after the sheet closed.
Sheet* chooseApplication(QWidget* window, InstalledApplications& applications,
                         std::function<void(const AppChoice&)> onChosen);

}  // namespace ordalux
