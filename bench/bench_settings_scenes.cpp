// The Settings window's Scenes and Shortcuts sections with 20 and with 1,000 scenes, on the whole
// program on the simulated desktop and Qt's offscreen screen: the time from picking the section in
// the sidebar to the painted window (show), and from picking "General" while the section shows to
// the painted window with its pane gone (leave). Every fifth scene has a hot key.

#include <QPixmap>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "WholeProgramBench.h"
#include "WindowBenchMain.h"

#include "app/controller/AppController.h"
#include "support/ManyScenesSupport.h"
#include "ui/kit/Sidebar.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/SettingsWindowController.h"

namespace ordalux {
namespace {

constexpr int generalRow = 0;
constexpr int shortcutsRow = 2;
constexpr int scenesRow = 3;

struct Bench {
    explicit Bench(int sceneCount)
        : whole([sceneCount](const std::filesystem::path& data, Composition&) {
              testsupport::writeScenes(data, testsupport::numberedScenes(sceneCount, "bench", {}, 5));
          }) {
        settings = dynamic_cast<SettingsWindowController*>(
            whole.program().delegate().controller()->settingsWindow());
        settings->show(std::optional<std::string>("general"));
        WholeProgramBench::settle();
    }

    // A click on a row of the sidebar, laid out and painted; the pane it replaced is gone.
    void pick(int row) {
        settings->view()->sidebar()->setCurrentRow(row);
        WholeProgramBench::settle();
        QPixmap painted = settings->window()->grab();
        benchmark::DoNotOptimize(painted);
    }

    WholeProgramBench whole;
    SettingsWindowController* settings = nullptr;
};

// From General to the section's row, and back; only the way named is timed.
void show(benchmark::State& state, int row) {
    Bench bench(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        bench.pick(row);
        state.PauseTiming();
        bench.pick(generalRow);
        state.ResumeTiming();
    }
}

void leave(benchmark::State& state, int row) {
    Bench bench(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        bench.pick(row);
        state.ResumeTiming();
        bench.pick(generalRow);
    }
}

void BM_ShowScenes(benchmark::State& state) { show(state, scenesRow); }
BENCHMARK(BM_ShowScenes)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_LeaveScenes(benchmark::State& state) { leave(state, scenesRow); }
BENCHMARK(BM_LeaveScenes)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ShowShortcuts(benchmark::State& state) { show(state, shortcutsRow); }
BENCHMARK(BM_ShowShortcuts)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_LeaveShortcuts(benchmark::State& state) { leave(state, shortcutsRow); }
BENCHMARK(BM_LeaveShortcuts)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ordalux

int main(int argc, char** argv) { return ordalux::runWindowBenchmarks(argc, argv); }
