// Window access on X11: the X server serves every client alike, so the check of whether
// access works must hold on an empty desk too, the usual case at login.

#include <gtest/gtest.h>

#include "X11TestFixture.h"
#include "engine/windows/PermissionCenter.h"

namespace ordalux {
namespace {

using namespace x11test;

TEST_F(X11DesktopTest, WithNoOtherApplicationWindowAccessCountsAsWorking) {
    Platform platform = x11_->platform();
    // No program but the window manager: nothing to try access on.
    ASSERT_TRUE(platform.workspace.runningApplications().empty());
    auto center = PermissionCenter::create(platform.accessibility, platform.workspace);
    EXPECT_TRUE(center->hasAccessibility());
    EXPECT_TRUE(center->axIsFunctional());
    EXPECT_TRUE(center->cachedAXFunctional());
}

}  // namespace
}  // namespace ordalux
