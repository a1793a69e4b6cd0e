#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/Geometry.h"

namespace ordalux {

// How the permission guide is made.
struct PermissionGuideConfig {
    std::vector<std::string> requiredAppURLs;  // the applications the guide offers for dragging
    bool promptsForTrust = false;              // the guide's own trust prompt
    std::string locale;                        // empty: the default locale
    bool operator==(const PermissionGuideConfig&) const = default;
};

// The guide that opens the system's Accessibility privacy settings and floats a panel from
// which the user drags the application into the list.
class PermissionGuide {
  public:
    virtual ~PermissionGuide() = default;
    // Opens the Accessibility settings and floats the guide; `sourceFrame` is where the user's
    // pointer was, in screen coordinates with the origin at the bottom left.
    virtual void authorizeAccessibility(const std::vector<std::string>& suggestedAppURLs,
                                        Rect sourceFrame) = 0;
    // Closes the guide's panel; with returnToPreviousApp the application that was active before
    // the settings opened comes back to the front.
    virtual void closePanel(bool returnToPreviousApp) = 0;
};

using PermissionGuideFactory = std::function<std::unique_ptr<PermissionGuide>(const PermissionGuideConfig&)>;

}  // namespace ordalux
