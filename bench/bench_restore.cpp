// Engine overhead of one restore: 5 windows per application (10 applications unless the
// benchmark says otherwise) in a simulated world whose answers take no time. Each iteration
// puts the windows back from the other of two arrangements, so every window really moves.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BenchHome.h"
#include "core/async/ManualMainLoop.h"
#include "core/base/AppLog.h"
#include "core/base/Paths.h"
#include "core/store/AppRuleStore.h"
#include "engine/windows/RestoreEngine.h"
#include "platform/sim/SimWorld.h"

namespace ordalux {
namespace {

constexpr int defaultAppCount = 10;
constexpr int windowsPerApp = 5;

// Every window stays on the one display, however many applications there are.
Rect frameFor(int app, int window, double shift) {
    return Rect::make(40 + 150 * window + shift, 40 + 8 * (app % 200) + shift, 700 + 10 * window, 500);
}

Layout arrangement(int appCount, double shift) {
    Layout layout;
    layout.configID = "bench";
    layout.name = "Desk setup";
    layout.layoutName = "Default";
    for (int a = 0; a < appCount; ++a) {
        for (int w = 0; w < windowsPerApp; ++w) {
            WindowRecord r;
            r.appName = "App " + std::to_string(a);
            r.bundleID = "com.example.app" + std::to_string(a);
            r.title = "Document " + std::to_string(w);
            r.frame = frameFor(a, w, shift);
            r.zOrder = static_cast<std::int64_t>(layout.windows.size());
            layout.windows.push_back(std::move(r));
        }
    }
    return layout;
}

void runRestore(benchmark::State& state, int appCount, bool animated, bool recordUndo) {
    BenchHome home;
    ManualMainLoop loop;
    SimWorld world{loop};
    world.display(Rect::make(0, 0, 3840, 2160));
    for (int a = 0; a < appCount; ++a) {
        auto app = world.app("com.example.app" + std::to_string(a), "App " + std::to_string(a));
        for (int w = 0; w < windowsPerApp; ++w)
            app.window("Document " + std::to_string(w), frameFor(a, w, 0));
    }
    auto engine = RestoreEngine::create(world.platform(), AppRuleStore::make());
    engine->animationEnabled = [animated] { return animated; };
    const Layout layouts[2] = {arrangement(appCount, 60), arrangement(appCount, 0)};

    std::size_t i = 0;
    for (auto _ : state) {
        RestoreReport report = engine->apply(layouts[i++ % 2], true, false, recordUndo);
        benchmark::DoNotOptimize(report);
        if (report.restored != appCount * windowsPerApp) state.SkipWithError("not every window landed");
        state.PauseTiming();
        world.clearJournal();
        state.ResumeTiming();
    }
    state.counters["windows"] = appCount * windowsPerApp;
    state.SetComplexityN(appCount * windowsPerApp);
}

// The automatic restore after a display change: undo snapshot, no glide.
void BM_Restore50Windows(benchmark::State& state) { runRestore(state, defaultAppCount, false, true); }
// Without the undo snapshot (a scene's retry pass).
void BM_Restore50WindowsNoUndo(benchmark::State& state) { runRestore(state, defaultAppCount, false, false); }
// With the glide: its 20 frames of writes, the sleeps passing on the virtual clock.
void BM_Restore50WindowsGliding(benchmark::State& state) { runRestore(state, defaultAppCount, true, true); }
// Many applications of five windows each, the automatic restore: the cost should grow with
// the number of windows, not with its square.
void BM_RestoreApplications(benchmark::State& state) {
    runRestore(state, static_cast<int>(state.range(0)), false, true);
}

BENCHMARK(BM_Restore50Windows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Restore50WindowsNoUndo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Restore50WindowsGliding)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RestoreApplications)
    ->Arg(10)
    ->Arg(50)
    ->Arg(200)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
}  // namespace ordalux

BENCHMARK_MAIN();
