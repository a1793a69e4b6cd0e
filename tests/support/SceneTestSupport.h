#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/async/ManualMainLoop.h"
#include "core/async/Task.h"
#include "core/store/AppRuleStore.h"
#include "core/store/SceneStore.h"
#include "core/store/UsageStore.h"
#include "engine/scenes/SceneApplier.h"
#include "engine/windows/DisplayWatcher.h"
#include "engine/windows/RestoreEngine.h"
#include "platform/sim/SimWorld.h"
#include "support/RestoreTestSupport.h"
#include "support/TestDataHome.h"

namespace ordalux::scenetest {

// Stands in for the Desktop mover: every assigned application takes `perApp` of virtual
// time; the run asks `isSuperseded` before it starts and before each application, and stops
// (keeping the reports made so far) once it answers true.
class FakeDesktopMover {
  public:
    struct Call {
        Duration startedAt{0};
        std::map<std::string, std::string> assignments;
        std::string sceneName;
        std::vector<bool> supersededAnswers;
        std::vector<DesktopMoveReport> reports;
        bool finished = false;
    };
    struct State {
        MainLoop* loop = nullptr;
        Duration perApp = std::chrono::seconds(1);
        std::vector<Call> calls;
    };

    explicit FakeDesktopMover(MainLoop& loop) : state_(std::make_shared<State>()) { state_->loop = &loop; }

    DesktopMoveRun runner() const {
        std::shared_ptr<State> state = state_;
        return [state](std::map<std::string, std::string> assignments, std::string sceneName,
                       std::function<bool()> isSuperseded) {
            return run(state, std::move(assignments), std::move(sceneName), std::move(isSuperseded));
        };
    }

    const std::vector<Call>& calls() const { return state_->calls; }
    void setPerApp(Duration d) { state_->perApp = d; }

  private:
    static Task<std::vector<DesktopMoveReport>> run(std::shared_ptr<State> state,
                                                    std::map<std::string, std::string> assignments,
                                                    std::string sceneName,
                                                    std::function<bool()> isSuperseded) {
        const std::size_t index = state->calls.size();
        state->calls.push_back(Call{state->loop->now(), assignments, sceneName, {}, {}, false});
        const Duration start = state->loop->now();
        std::vector<DesktopMoveReport> reports;
        for (const auto& [bundleID, space] : assignments) {
            const bool superseded = isSuperseded();
            state->calls[index].supersededAnswers.push_back(superseded);
            if (superseded) break;
            co_await pauseFor(*state->loop, state->perApp);
            reports.push_back(DesktopMoveReport{
                bundleID, DesktopMoveOutcome::moved,
                std::chrono::duration_cast<std::chrono::milliseconds>(state->loop->now() - start).count(),
                ""});
        }
        state->calls[index].reports = reports;
        state->calls[index].finished = true;
        co_return reports;
    }

    std::shared_ptr<State> state_;
};

// One finished retry tally, as the owner received it.
struct RetriesFinished {
    Duration at{0};
    SceneRetryTally tally;
    bool canceled = false;
};

// A scene of the given windows on the desk "cfg".
inline SceneRecord sceneOf(std::string name, std::vector<WindowRecord> windows) {
    SceneRecord scene;
    scene.id = Uuid::random();
    scene.configID = "scene-desk";
    scene.name = std::move(name);
    scene.layout = restoretest::layoutOf(std::move(windows), {}, "scene-desk");
    scene.layout.name = "Desk setup";
    scene.layout.layoutName = scene.name;
    return scene;
}

// The applier with every callback recorded, on a simulated world with one display, whose
// restores do not glide (so placement times are exact).
class SceneFixture {
  public:
    SceneFixture() {
        world.display(Rect::make(0, 0, 1512, 982)).name("Built-in").builtin();
        engine->animationEnabled = [] { return false; };
        watcher->start();
        wire(applier);
    }

    void wire(const std::shared_ptr<SceneApplier>& target) {
        target->onCleanOwnSurfaces = [this] { cleanCalls.push_back(loop.now()); };
        target->onDesktopMove = [this](const DesktopMoveReport& report) { moveReports.push_back(report); };
        target->onRetriesFinished = [this](const SceneRetryTally& tally, bool canceled) {
            retries.push_back(RetriesFinished{loop.now(), tally, canceled});
            journalAtRetriesFinished = world.journal().size();
        };
    }

    // A completion that records its report and the time it came.
    SceneApplier::Completion record(std::string label) {
        return [this, label](const RestoreReport& report) {
            completions.push_back({label, loop.now(), report});
        };
    }

    struct Completed {
        std::string label;
        Duration at{0};
        RestoreReport report;
    };

    testsupport::TestDataHome env;
    ManualMainLoop loop;
    SimWorld world{loop};
    std::shared_ptr<AppRuleStore> rules = AppRuleStore::make();
    std::shared_ptr<SceneStore> scenes = SceneStore::make();
    std::shared_ptr<UsageStore> usage = UsageStore::make();
    std::shared_ptr<RestoreEngine> engine = RestoreEngine::create(world.platform(), rules);
    std::shared_ptr<DisplayWatcher> watcher = DisplayWatcher::create(loop, world);
    FakeDesktopMover mover{loop};
    std::shared_ptr<SceneApplier> applier =
        SceneApplier::create(world.platform(), engine, scenes, usage, watcher, mover.runner());

    std::vector<Duration> cleanCalls;
    std::vector<DesktopMoveReport> moveReports;
    std::vector<RetriesFinished> retries;
    std::size_t journalAtRetriesFinished = 0;
    std::vector<Completed> completions;
};

}  // namespace ordalux::scenetest
