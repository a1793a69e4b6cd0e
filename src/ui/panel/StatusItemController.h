#pragma once

#include <memory>
#include <set>
#include <string>

#include "core/async/MainLoop.h"
#include "core/model/KeyNames.h"
#include "platform/StatusBar.h"

namespace ordalux {

class PanelController;

// The program's item in the status bar: shows the glyph, opens and closes the panel under
// itself, and after the events on which the status bar is rebuilt (screens changed, wake, the
// session active again) re-asserts its slot by hiding for a tenth of a second, debounced so
// that a burst of events causes one re-assert.
class StatusItemController final {
  public:
    static constexpr Duration settleSeconds = std::chrono::seconds{2};
    static constexpr Duration blinkSeconds = std::chrono::milliseconds{100};

    // `names` says whose desktop's words the log uses: a Linux desktop's tray, or the menu bar
    // of the system the simulated desktop stands for.
    StatusItemController(StatusBar& bar, PanelController& panel, MainLoop& loop,
                         KeyNameStyle names = KeyNameStyle::symbols);
    ~StatusItemController();
    StatusItemController(const StatusItemController&) = delete;
    StatusItemController& operator=(const StatusItemController&) = delete;

    const std::shared_ptr<StatusItem>& item() const { return item_; }

    // The reason a rebuild event gives in the log line.
    static std::string reasonOf(StatusBarRebuild event);

  private:
    void clicked();
    void observeMenuBarRebuilds(StatusBar& bar);
    void scheduleReassert(const std::string& reason);
    void reassert();

    std::shared_ptr<StatusItem> item_;
    PanelController& panel_;
    MainLoop& loop_;
    KeyNameStyle names_;
    TimerHandle reassertWork_;
    std::set<std::string> pendingReasons_;
    // Lets deferred work tell whether the controller still exists.
    std::shared_ptr<StatusItemController*> alive_;
};

}  // namespace ordalux
