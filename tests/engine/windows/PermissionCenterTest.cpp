#include "engine/windows/PermissionCenter.h"

#include <gtest/gtest.h>

#include "core/async/ManualMainLoop.h"
#include "platform/sim/SimWorld.h"

namespace ordalux {
namespace {

class PermissionCenterTest : public ::testing::Test {
  protected:
    ManualMainLoop loop;
    SimWorld world{loop};

    // The processes whose "AXWindows" the probes read, in order.
    std::vector<Pid> probedPids() {
        std::vector<Pid> out;
        for (const auto& c : world.calls(SimCallKind::axRead))
            if (c.name == "AXWindows") out.push_back(c.pid);
        return out;
    }
};

TEST_F(PermissionCenterTest, TrustIsAskedAnewEveryTime) {
    auto center = PermissionCenter::create(world, world);
    EXPECT_TRUE(center->hasAccessibility());
    world.settings.trusted = false;
    EXPECT_FALSE(center->hasAccessibility());
    EXPECT_EQ(world.calls(SimCallKind::axTrustCheck).size(), 2u);
}

TEST_F(PermissionCenterTest, PromptAsksTheSystemWithThePromptOption) {
    world.settings.trusted = false;
    auto center = PermissionCenter::create(world, world);
    center->promptAccessibility();
    auto calls = world.calls(SimCallKind::axTrustCheck);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].flag);
    EXPECT_EQ(world.promptCount(), 1);
}

TEST_F(PermissionCenterTest, ProbeTargetsFinderThenFirstOtherRegularApplication) {
    struct Case {
        const char* name;
        bool finder;
        bool expectProbe;
        bool expectFinder;
    };
    const Case cases[] = {
        {"finder running", true, true, true},
        {"no finder", false, true, false},
    };
    for (const Case& c : cases) {
        ManualMainLoop caseLoop;
        SimWorld w{caseLoop};
        w.ownApp("com.quorvane.ordalux", "Ordalux");
        w.app("com.example.menu", "Menu").accessory();
        Pid other = w.app("com.example.notes", "Notes").pid();
        Pid finder = c.finder ? w.app("com.apple.finder", "Finder").pid() : 0;

        auto center = PermissionCenter::create(w, w);
        EXPECT_TRUE(center->axIsFunctional()) << c.name;
        std::vector<Pid> probed;
        for (const auto& call : w.calls(SimCallKind::axRead)) probed.push_back(call.pid);
        ASSERT_EQ(probed.size(), 1u) << c.name;
        EXPECT_EQ(probed[0], c.expectFinder ? finder : other) << c.name;
    }
}

TEST_F(PermissionCenterTest, WithoutAnotherApplicationItStaysFalse) {
    world.ownApp("com.quorvane.ordalux", "Ordalux");
    world.app("com.example.menu", "Menu").accessory();
    auto center = PermissionCenter::create(world, world);
    EXPECT_FALSE(center->axIsFunctional());
    EXPECT_TRUE(probedPids().empty());
}

TEST_F(PermissionCenterTest, FirstReadMayProbeTwiceThenSuccessIsKept) {
    Pid notes = world.app("com.example.notes", "Notes").window("W", Rect::make(0, 0, 100, 100)).pid();
    world.settings.trusted = false;
    auto center = PermissionCenter::create(world, world);

    EXPECT_FALSE(center->axIsFunctional());
    EXPECT_EQ(probedPids(), (std::vector<Pid>{notes, notes}));
    EXPECT_FALSE(center->axIsFunctional());
    EXPECT_EQ(probedPids().size(), 3u);

    world.settings.trusted = true;
    EXPECT_TRUE(center->axIsFunctional());
    world.settings.trusted = false;  // withdrawn later: the cache keeps saying it works
    world.clearJournal();
    EXPECT_TRUE(center->axIsFunctional());
    EXPECT_TRUE(probedPids().empty());
    EXPECT_FALSE(center->hasAccessibility());
}

TEST_F(PermissionCenterTest, AnEmptyWindowListCountsAsWorking) {
    world.app("com.example.empty", "Empty");
    auto center = PermissionCenter::create(world, world);
    EXPECT_TRUE(center->axIsFunctional());
}

TEST_F(PermissionCenterTest, BecomingActiveProbesUntilItWorks) {
    world.app("com.example.notes", "Notes");
    world.settings.trusted = false;
    auto center = PermissionCenter::create(world, world);
    EXPECT_FALSE(center->axIsFunctional());
    ASSERT_TRUE(center->didInstallActivationObserver());
    world.clearJournal();

    world.settings.trusted = true;  // granted in the system's settings meanwhile
    world.activateOwnApp();
    loop.runUntilIdle();
    EXPECT_TRUE(center->cachedAXFunctional());
    EXPECT_EQ(probedPids().size(), 1u);

    world.activateOwnApp();  // once it works, activation costs nothing
    loop.runUntilIdle();
    EXPECT_EQ(probedPids().size(), 1u);
}

TEST_F(PermissionCenterTest, ActivationAfterTheCenterIsGoneDoesNothing) {
    world.app("com.example.notes", "Notes");
    world.settings.trusted = false;
    auto center = PermissionCenter::create(world, world);
    center->axIsFunctional();
    center.reset();
    world.clearJournal();

    world.activateOwnApp();
    loop.runUntilIdle();
    EXPECT_TRUE(probedPids().empty());
}

}  // namespace
}  // namespace ordalux
