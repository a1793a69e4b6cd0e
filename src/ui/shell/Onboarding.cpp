#include "ui/shell/Onboarding.h"

#include "app/prefs/Prefs.h"
#include "core/base/AppLog.h"

namespace ordalux {

void NoFirstRunWindow::showIfNeeded() {
    if (prefs_.hasOnboarded()) return;
    AppLog::shared().log("onboarding: this build has no first-run window; nothing to show");
}

}  // namespace ordalux
