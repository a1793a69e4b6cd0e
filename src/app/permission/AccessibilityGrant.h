#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/async/MainLoop.h"
#include "core/base/Geometry.h"
#include "engine/windows/PermissionCenter.h"
#include "platform/PermissionGuide.h"

namespace ordalux {

// The guided way to ask for the Accessibility permission: open the settings through the
// permission guide, watch every 0.5 s until the permission arrives (for at most 600 s after
// the latest request), then close the guide. One instance per process, made by the
// composition root; the panel and onboarding call begin().
class AccessibilityGrantFlow final : public std::enable_shared_from_this<AccessibilityGrantFlow> {
  public:
    static constexpr Duration watchInterval = std::chrono::milliseconds(500);
    static constexpr Duration watchLength = std::chrono::seconds(600);
    static constexpr const char* systemSettingsBundleID = "com.apple.systempreferences";

    struct Environment {
        MainLoop& loop;
        PermissionCenter& permissions;
        PermissionGuideFactory makeGuide;
        // Where the running program lies (its bundle, or a bare executable).
        std::string bundlePath;
        // The pointer, in screen coordinates with the origin at the bottom left.
        std::function<Point()> mouseLocation;
        std::function<std::optional<std::string>()> frontmostBundleID;
    };

    // Makes the guide once, with the applications it offers.
    static std::shared_ptr<AccessibilityGrantFlow> create(Environment environment);

    void begin();

    bool isWatching() const { return watchTimer_.isActive(); }
    Duration watchDeadline() const { return watchDeadline_; }
    // The running bundle as a one-element list when it is an application bundle (".app").
    static std::vector<std::string> appURLs(const std::string& bundlePath);

  private:
    struct Passkey {};

  public:
    AccessibilityGrantFlow(Passkey, Environment environment);
    ~AccessibilityGrantFlow() { watchTimer_.cancel(); }

  private:
    void startWatching();
    void check();
    void close(bool returnToPreviousApp);

    Environment env_;
    std::unique_ptr<PermissionGuide> guide_;
    TimerHandle watchTimer_;
    Duration watchDeadline_ = Duration::min();
};

}  // namespace ordalux
