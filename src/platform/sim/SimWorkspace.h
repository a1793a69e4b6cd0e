#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Workspace.h"

namespace ordalux {

class SimWorld;
enum class SimCallKind;

// The workspace of the simulated world: its running and installed applications, launching,
// activating, hiding and quitting them, the desktop picture and the observers the world
// notifies.
class SimWorkspace final : public Workspace {
  public:
    explicit SimWorkspace(SimWorld& world) : world_(world) {}
    SimWorkspace(const SimWorkspace&) = delete;
    SimWorkspace& operator=(const SimWorkspace&) = delete;

    std::vector<RunningApplication> runningApplications() override;
    Pid currentProcessID() override;
    // Activating an application makes it frontmost (the world's settings.frontmostPID).
    bool activate(Pid pid, std::uint32_t options) override;
    std::optional<std::string> urlForApplication(const std::string& bundleIdentifier) override;
    void openApplication(const std::string& location, bool activates) override;
    bool accessibilityDisplayShouldReduceMotion() override;
    void addDidBecomeActiveObserver(std::function<void()> handler) override;
    std::uint64_t addApplicationObserver(WorkspaceNotification notification,
                                         ApplicationNotificationHandler handler) override;
    std::optional<RunningApplication> frontmostApplication() override;
    bool hide(Pid pid) override;
    bool unhide(Pid pid) override;
    // Quits the application after its `quitsAfter`, or never.
    bool terminate(Pid pid) override;
    // Refused while the world's `desktopImageFails`; otherwise kept per display in its
    // `desktopImages`.
    bool setDesktopImage(const std::string& fileURL, std::size_t screenIndex) override;

  private:
    bool setHidden(SimCallKind kind, Pid pid, bool hidden);

    SimWorld& world_;
};

}  // namespace ordalux
