// The Settings window's Scenes section with 20 and with 1,000 scenes, on the whole program on the
// simulated desktop and Qt's offscreen screen: the time from picking "Scenes" in the sidebar to
// the painted window (show), and from picking "General" while Scenes shows to the painted window
// with the Scenes pane gone (leave). Every fifth scene has a hot key.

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

void BM_ShowScenes(benchmark::State& state) {
    Bench bench(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        bench.pick(scenesRow);
        state.PauseTiming();
        bench.pick(generalRow);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowScenes)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_LeaveScenes(benchmark::State& state) {
    Bench bench(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        bench.pick(scenesRow);
        state.ResumeTiming();
        bench.pick(generalRow);
    }
}
BENCHMARK(BM_LeaveScenes)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ordalux

int main(int argc, char** argv) { return ordalux::runWindowBenchmarks(argc, argv); }
