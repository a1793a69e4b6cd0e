#pragma once

#include <memory>
#include <optional>

#include "platform/Accessibility.h"
#include "platform/Workspace.h"

namespace ordalux {

// Whether this process may use Accessibility (trusted) and whether Accessibility actually
// works (a read on another application has succeeded once), and the system's prompt.
// One instance per process, made by the composition root; tests make fresh ones.
class PermissionCenter final : public std::enable_shared_from_this<PermissionCenter> {
  public:
    static constexpr const char* probeBundleID = "com.apple.finder";

    static std::shared_ptr<PermissionCenter> create(Accessibility& accessibility, Workspace& workspace);

    PermissionCenter(const PermissionCenter&) = delete;
    PermissionCenter& operator=(const PermissionCenter&) = delete;

    // Trusted for Accessibility, asked anew on every call.
    bool hasAccessibility() const;
    // Whether an Accessibility read on another application has succeeded at least once;
    // probes until it has, and stays true afterwards.
    bool axIsFunctional();
    // Asks the system to show its Accessibility permission prompt.
    void promptAccessibility();

    bool cachedAXFunctional() const { return cachedAXFunctional_; }
    bool didInstallActivationObserver() const { return didInstallActivationObserver_; }

  private:
    struct Passkey {};

  public:
    PermissionCenter(Passkey, Accessibility& accessibility, Workspace& workspace);

  private:
    void installActivationObserverIfNeeded();
    void probe();
    std::optional<RunningApplication> probeTargetApp();

    Accessibility& accessibility_;
    Workspace& workspace_;
    bool cachedAXFunctional_ = false;
    bool didInstallActivationObserver_ = false;
};

}  // namespace ordalux
