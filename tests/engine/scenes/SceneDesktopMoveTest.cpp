// A scene's Desktop step driven by the real Desktop mover on the simulated Dock and Spaces:
// the applier places the windows, queues the move, and completes only once the Dock has the
// application bound to its Desktop and every display is back where it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "core/store/SceneStore.h"
#include "core/store/UsageStore.h"
#include "engine/scenes/SceneApplier.h"
#include "engine/spaces/DesktopMover.h"
#include "engine/windows/DisplayWatcher.h"
#include "engine/windows/RestoreEngine.h"
#include "support/DesktopTestSupport.h"
#include "support/RestoreTestSupport.h"

namespace ordalux {
namespace {

using desktoptest::Dict;

struct SceneOnDesktops : desktoptest::DesktopWorld {
    std::shared_ptr<AppRuleStore> rules = AppRuleStore::make();
    std::shared_ptr<SceneStore> scenes = SceneStore::make();
    std::shared_ptr<UsageStore> usage = UsageStore::make();
    std::shared_ptr<RestoreEngine> engine = RestoreEngine::create(platform(), rules);
    std::shared_ptr<DisplayWatcher> watcher = DisplayWatcher::create(loop, world);
    std::shared_ptr<DesktopMover> mover = DesktopMover::create(platform(), skyLight);
    std::shared_ptr<SceneApplier> applier =
        SceneApplier::create(platform(), engine, scenes, usage, watcher, mover->runner());
    std::vector<DesktopMoveReport> moves;
    std::optional<Duration> completedAt;

    SceneOnDesktops() {
        engine->animationEnabled = [] { return false; };
        watcher->start();
        applier->onDesktopMove = [this](const DesktopMoveReport& report) { moves.push_back(report); };
    }

    SceneRecord focusScene() {
        SceneRecord scene;
        scene.id = Uuid::random();
        scene.configID = watcher->configID();
        scene.name = "Focus";
        scene.layout = restoretest::layoutOf(
            {restoretest::savedWindow("Editor", "com.x.Editor", "Draft", Rect::make(0, 25, 720, 875))}, {},
            scene.configID);
        scene.desktopAssignments = {{"com.x.Editor", "UB3"}};
        return scene;
    }

    void apply(const SceneRecord& scene) {
        applier->apply(scene, false, std::nullopt,
                       [this](const RestoreReport&) { completedAt = loop.now(); });
    }
};

TEST(SceneDesktopMove, TheSwitchOnMovesTheAppThroughTheDockBeforeTheSceneCompletes) {
    SceneOnDesktops s;
    s.applier->desktopsEnabled = [] { return true; };
    s.apply(s.focusScene());

    EXPECT_FALSE(s.completedAt.has_value());
    EXPECT_TRUE(s.applier->isSettling());
    s.loop.runUntil([&] { return s.completedAt.has_value(); }, std::chrono::seconds(60));

    ASSERT_TRUE(s.completedAt.has_value());
    ASSERT_EQ(s.moves.size(), 1u);
    EXPECT_EQ(s.moves[0].bundleID, "com.x.Editor");
    EXPECT_EQ(s.moves[0].outcome, DesktopMoveOutcome::moved);
    EXPECT_FALSE(s.applier->isSettling());
    // The Dock bound the app to its Desktop, which took its windows there, and let it go again.
    const auto presses = s.journal({"press"});
    EXPECT_TRUE(std::any_of(presses.begin(), presses.end(), [](const std::string& p) {
        return p.ends_with("Editor > Options > Desktop on Display 2");
    }));
    EXPECT_EQ(s.bindings(), PropertyList(Dict{}));
    // Every display is back on the Desktop it showed before, and the front application again.
    EXPECT_EQ(s.world.spaces().currentIndex("D-A"), std::optional<std::size_t>(1));
    EXPECT_EQ(s.world.spaces().currentIndex("D-B"), std::optional<std::size_t>(1));
    EXPECT_EQ(s.world.settings.frontmostPID, s.mail);
    EXPECT_EQ(s.world.findWindow("Draft")->frame.origin, Point(0, 25));
}

TEST(SceneDesktopMove, TheSwitchOffLeavesTheDockAloneAndCompletesAfterThePlacement) {
    SceneOnDesktops s;
    s.applier->desktopsEnabled = [] { return false; };
    s.apply(s.focusScene());
    s.loop.advance(std::chrono::seconds(30));

    EXPECT_TRUE(s.completedAt.has_value());
    EXPECT_TRUE(s.moves.empty());
    EXPECT_EQ(s.journal({"press", "key down"}), std::vector<std::string>{});
    EXPECT_FALSE(s.bindings().has_value());
}

}  // namespace
}  // namespace ordalux
