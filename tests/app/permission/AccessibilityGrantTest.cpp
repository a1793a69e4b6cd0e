#include "app/permission/AccessibilityGrant.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/async/ManualMainLoop.h"
#include "platform/sim/SimPermissionGuide.h"
#include "platform/sim/SimWorld.h"

namespace ordalux {
namespace {

using GuideCall = SimPermissionGuides::Call::Kind;

class AccessibilityGrantTest : public ::testing::Test {
  protected:
    ManualMainLoop loop;
    SimWorld world{loop};
    std::shared_ptr<PermissionCenter> permissions = PermissionCenter::create(world, world);
    SimPermissionGuides guides{loop};
    std::string frontmost = AccessibilityGrantFlow::systemSettingsBundleID;

    std::shared_ptr<AccessibilityGrantFlow> make(std::string bundlePath = "/Applications/Ordalux.app") {
        return AccessibilityGrantFlow::create({loop, *permissions, guides.factory(), std::move(bundlePath),
                                               [] {
                                                   return Point{500, 300};
                                               },
                                               [this] { return std::optional(frontmost); }});
    }
    std::vector<SimPermissionGuides::Call> closes() const {
        std::vector<SimPermissionGuides::Call> found;
        for (const auto& c : guides.calls())
            if (c.kind == GuideCall::close) found.push_back(c);
        return found;
    }
    std::size_t prompts() const {
        std::size_t n = 0;
        for (const auto& call : world.calls(SimCallKind::axTrustCheck)) n += call.flag;
        return n;
    }
};

TEST_F(AccessibilityGrantTest, GrantWhileInSettingsClosesAtTheNextTickAndReturns) {
    world.settings.trusted = false;
    auto flow = make();
    ASSERT_EQ(guides.configs().size(), 1u);
    EXPECT_EQ(guides.configs()[0], (PermissionGuideConfig{{"/Applications/Ordalux.app"}, false, ""}));

    flow->begin();
    ASSERT_EQ(guides.calls().size(), 1u);
    EXPECT_EQ(guides.calls()[0].sourceFrame, Rect::make(484, 284, 32, 32));
    loop.advanceSeconds(3.2);
    world.settings.trusted = true;
    loop.advanceSeconds(0.29);
    EXPECT_TRUE(closes().empty());
    loop.advanceSeconds(0.01);

    ASSERT_EQ(closes().size(), 1u);
    EXPECT_EQ(closes()[0].time, seconds(3.5));
    EXPECT_TRUE(closes()[0].returnToPreviousApp);
    EXPECT_FALSE(flow->isWatching());
    loop.advanceSeconds(10);
    EXPECT_EQ(closes().size(), 1u);
    EXPECT_EQ(prompts(), 0u);
}

TEST_F(AccessibilityGrantTest, GrantAfterSwitchingAwayClosesWithoutSwitchingBack) {
    world.settings.trusted = false;
    auto flow = make();
    flow->begin();
    frontmost = "com.example.mail";
    world.settings.trusted = true;
    loop.advanceSeconds(0.5);
    ASSERT_EQ(closes().size(), 1u);
    EXPECT_FALSE(closes()[0].returnToPreviousApp);
}

TEST_F(AccessibilityGrantTest, SecondBeginExtendsTheDeadlineWithOneTimer) {
    world.settings.trusted = false;
    auto flow = make();
    flow->begin();
    loop.advanceSeconds(300);
    flow->begin();
    EXPECT_EQ(flow->watchDeadline(), seconds(900));
    const auto before = loop.pendingCount();
    EXPECT_EQ(before, 1u);

    loop.advanceSeconds(600);  // t = 900: not later than the deadline yet
    EXPECT_TRUE(closes().empty());
    loop.advanceSeconds(0.5);
    ASSERT_EQ(closes().size(), 1u);
    EXPECT_EQ(closes()[0].time, seconds(900.5));
    EXPECT_FALSE(closes()[0].returnToPreviousApp);
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST_F(AccessibilityGrantTest, AlreadyTrustedStillOpensTheGuideThenClosesIt) {
    auto flow = make();
    flow->begin();
    loop.advanceSeconds(0.5);
    ASSERT_EQ(guides.calls().size(), 2u);
    EXPECT_EQ(guides.calls()[0].kind, GuideCall::authorize);
    EXPECT_EQ(closes()[0].time, seconds(0.5));
}

TEST_F(AccessibilityGrantTest, BareExecutableGetsTheSystemPromptOnly) {
    for (const char* path : {"/usr/bin/ordalux", "/opt/Ordalux.APPX", "/opt/.app"}) {
        world.settings.trusted = false;
        auto flow = make(path);
        EXPECT_TRUE(guides.configs().back().requiredAppURLs.empty()) << path;
        flow->begin();
        EXPECT_FALSE(flow->isWatching());
    }
    EXPECT_EQ(prompts(), 3u);
    EXPECT_TRUE(guides.calls().empty());
    EXPECT_EQ(AccessibilityGrantFlow::appURLs("/Users/ada/Ordalux.APP/"),
              std::vector<std::string>{"/Users/ada/Ordalux.APP"});
}

TEST_F(AccessibilityGrantTest, WatchStopsQuietlyWhenTheFlowIsGone) {
    world.settings.trusted = false;
    make()->begin();
    world.settings.trusted = true;
    loop.advanceSeconds(2);
    EXPECT_TRUE(closes().empty());
    EXPECT_EQ(loop.pendingCount(), 0u);
}

}  // namespace
}  // namespace ordalux
