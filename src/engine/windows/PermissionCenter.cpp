#include "engine/windows/PermissionCenter.h"

#include "core/base/Text.h"

namespace ordalux {

std::shared_ptr<PermissionCenter> PermissionCenter::create(Accessibility& accessibility,
                                                           Workspace& workspace) {
    return std::make_shared<PermissionCenter>(Passkey{}, accessibility, workspace);
}

PermissionCenter::PermissionCenter(Passkey, Accessibility& accessibility, Workspace& workspace)
    : accessibility_(accessibility), workspace_(workspace) {}

bool PermissionCenter::hasAccessibility() const { return accessibility_.isProcessTrusted(); }

bool PermissionCenter::axIsFunctional() {
    installActivationObserverIfNeeded();
    if (cachedAXFunctional_) return true;
    probe();
    return cachedAXFunctional_;
}

void PermissionCenter::promptAccessibility() { accessibility_.isProcessTrustedWithOptions(true); }

void PermissionCenter::installActivationObserverIfNeeded() {
    if (didInstallActivationObserver_) return;
    didInstallActivationObserver_ = true;
    if (!cachedAXFunctional_) probe();
    // The user often grants the permission in System Settings and comes back: probe again
    // whenever the program becomes active, until a probe has succeeded.
    std::weak_ptr<PermissionCenter> weak = weak_from_this();
    workspace_.addDidBecomeActiveObserver([weak] {
        auto self = weak.lock();
        if (!self || self->cachedAXFunctional_) return;
        self->probe();
    });
}

void PermissionCenter::probe() {
    auto target = probeTargetApp();
    if (!target) {
        // An empty desk (the usual case at login, when this program starts first) proves
        // nothing where no permission can be withheld: access works.
        if (accessibility_.accessIsUnconditional()) cachedAXFunctional_ = true;
        return;
    }
    AXElement app = accessibility_.createApplication(target->pid);
    // Any successful answer counts, an empty window list included.
    if (accessibility_.copyAttributeValue(app, AXAttribute::windows).error == AXError::success)
        cachedAXFunctional_ = true;
}

std::optional<RunningApplication> PermissionCenter::probeTargetApp() {
    auto apps = workspace_.runningApplications();
    for (const auto& app : apps)
        if (app.bundleIdentifier && Text::canonicallyEqual(*app.bundleIdentifier, probeBundleID)) return app;
    Pid own = workspace_.currentProcessID();
    for (const auto& app : apps)
        if (app.activationPolicy == ActivationPolicy::regular && app.pid != own) return app;
    return std::nullopt;
}

}  // namespace ordalux
