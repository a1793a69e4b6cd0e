#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/Application.h"

namespace ordalux {

// The program as a Qt application on Linux. There is no Dock: the activation policy decides
// whether the program's own windows show in the task bar and pager, through the presence the
// composition hands over for the desktop in use (none: only recorded and logged). Activating
// raises the program's visible windows (or only the one named); terminating quits the Qt event loop, whose
// aboutToQuit reaches the delegate's termination.
class QtApplication final : public Application {
  public:
    // Shows (true) or keeps out (false) one native window of the program in the task bar.
    struct TaskbarPresence {
        // A window the program is about to map: its state is in place before the map.
        std::function<void(std::uintptr_t nativeWindow, bool shown)> beforeMap;
        // A window that exists, shown or not.
        std::function<void(std::uintptr_t nativeWindow, bool shown)> apply;
    };

    // What Qt's pixmap cache may hold for the program's drawing, in KiB (set when this is made).
    static constexpr int pixmapCacheKiB = 1024;

    QtApplication();
    ~QtApplication() override;

    // Applied at once to the windows that exist, then to every window as it is shown.
    void setTaskbarPresence(TaskbarPresence presence);

    void setActivationPolicy(ActivationPolicy policy) override;
    void activate(bool ignoringOtherApps) override;
    void activateWindow(ProgramWindow window, bool ignoringOtherApps) override;
    void terminate() override;

    std::optional<ActivationPolicy> policy() const { return policy_; }

  private:
    class ShowWatcher;
    void applyPresence();

    std::optional<ActivationPolicy> policy_;
    TaskbarPresence presence_;
    std::unique_ptr<ShowWatcher> watcher_;
};

}  // namespace ordalux
