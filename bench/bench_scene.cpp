// Engine overhead of one scene application: 20 windows of 5 running applications in a
// simulated world whose answers take no time. Each iteration applies the other of two
// scenes, so every window really moves and the scene file is rewritten; the virtual sleeps
// of a glide cost nothing here, so the figures are the engine's own work.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "BenchHome.h"
#include "core/async/ManualMainLoop.h"
#include "core/base/AppLog.h"
#include "core/base/Paths.h"
#include "core/store/AppRuleStore.h"
#include "core/store/SceneStore.h"
#include "core/store/StoreFiles.h"
#include "core/store/UsageStore.h"
#include "engine/scenes/SceneApplier.h"
#include "engine/windows/DisplayWatcher.h"
#include "engine/windows/RestoreEngine.h"
#include "platform/sim/SimWorld.h"

namespace ordalux {
namespace {

constexpr int appCount = 5;
constexpr int windowsPerApp = 4;

// Keeps the stores' files in memory: the disk's flush of every save is left out.
class MemoryFiles final : public StoreFiles {
  public:
    ReadResult readAll(const std::filesystem::path& path) override {
        auto it = files_.find(path);
        if (it == files_.end()) return ReadResult{std::nullopt, true, ""};
        return ReadResult{it->second, false, ""};
    }
    std::optional<std::string> writeAtomically(const std::filesystem::path& path,
                                               std::string_view bytes) override {
        files_[path] = std::string(bytes);
        return std::nullopt;
    }

  private:
    std::map<std::filesystem::path, std::string> files_;
};

Rect frameFor(int app, int window, double shift) {
    return Rect::make(40 + 200 * window + shift, 60 + 150 * app + shift, 700 + 10 * window, 500);
}

SceneRecord sceneAt(std::string name, double shift) {
    SceneRecord scene;
    scene.id = Uuid::random();
    scene.configID = "bench";
    scene.name = std::move(name);
    scene.layout.configID = "bench";
    scene.layout.name = "Desk setup";
    scene.layout.layoutName = scene.name;
    for (int a = 0; a < appCount; ++a) {
        for (int w = 0; w < windowsPerApp; ++w) {
            WindowRecord r;
            r.appName = "App " + std::to_string(a);
            r.bundleID = "com.example.app" + std::to_string(a);
            r.title = "Document " + std::to_string(w);
            r.frame = frameFor(a, w, shift);
            r.zOrder = static_cast<std::int64_t>(scene.layout.windows.size());
            scene.layout.windows.push_back(std::move(r));
        }
    }
    return scene;
}

void runScene(benchmark::State& state, bool animated, bool filesInMemory) {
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
    auto watcher = DisplayWatcher::create(loop, world);
    watcher->start();
    JSONStoreOptions storeOptions;
    if (filesInMemory) storeOptions.files = std::make_shared<MemoryFiles>();
    auto applier = SceneApplier::create(world.platform(), engine, SceneStore::make(storeOptions),
                                        UsageStore::make(storeOptions), watcher);
    const SceneRecord scenes[2] = {sceneAt("Left", 60), sceneAt("Right", 0)};

    std::size_t i = 0;
    for (auto _ : state) {
        int placed = -1;
        applier->apply(scenes[i++ % 2], true, std::nullopt,
                       [&](const RestoreReport& report) { placed = report.restored; });
        benchmark::DoNotOptimize(placed);
        if (placed != appCount * windowsPerApp) state.SkipWithError("not every window landed");
        state.PauseTiming();
        world.clearJournal();
        state.ResumeTiming();
    }
    state.counters["windows"] = appCount * windowsPerApp;
}

// Snapshot, placement without glide, scene and usage files saved to disk, log lines queued.
void BM_ApplyScene20Windows(benchmark::State& state) { runScene(state, false, false); }
// The same with the glide's 20 frames of writes (its sleeps pass on the virtual clock).
void BM_ApplyScene20WindowsGliding(benchmark::State& state) { runScene(state, true, false); }
// The engine alone: the two saves go to memory instead of waiting for the disk.
void BM_ApplyScene20WindowsFilesInMemory(benchmark::State& state) { runScene(state, false, true); }

BENCHMARK(BM_ApplyScene20Windows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApplyScene20WindowsGliding)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApplyScene20WindowsFilesInMemory)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ordalux

BENCHMARK_MAIN();
