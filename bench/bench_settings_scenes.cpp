// The Settings window's Scenes section with 20 and with 1,000 scenes, on the whole program on the
// simulated desktop and Qt's offscreen screen: the time from picking "Scenes" in the sidebar to
// the painted window (show), and from picking "General" while Scenes shows to the painted window
// with the Scenes pane gone (leave). Every fifth scene has a hot key.

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/controller/AppController.h"
#include "compose/Composition.h"
#include "core/async/ManualMainLoop.h"
#include "core/automation/CalendarZone.h"
#include "platform/sim/SimWallClock.h"
#include "support/ComposeTestSupport.h"
#include "support/ManyScenesSupport.h"
#include "ui/kit/Motion.h"
#include "ui/kit/Sidebar.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/SettingsWindowController.h"

namespace ordalux {
namespace {

constexpr int generalRow = 0;
constexpr int scenesRow = 3;

struct Bench {
    explicit Bench(int sceneCount) {
        std::string pattern = (std::filesystem::temp_directory_path() / "ordalux-bench-XXXXXX").string();
        home = mkdtemp(pattern.data());
        testsupport::writeScenes(home / "Ordalux", testsupport::numberedScenes(sceneCount, "bench", {}, 5));
        Composition::Options options = composetest::wholeProgram(Backend::simulated, &wallClock);
        options.dataHome = home;
        program = Composition::make(loop, options);
        program->launch();
        loop.advanceSeconds(1);
        QCoreApplication::processEvents();
        settings =
            dynamic_cast<SettingsWindowController*>(program->delegate().controller()->settingsWindow());
        settings->show(std::optional<std::string>("general"));
        settle();
    }
    ~Bench() {
        program.reset();
        settle();
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }

    // A click on a row of the sidebar, laid out and painted; the pane it replaced is gone.
    void pick(int row) {
        settings->view()->sidebar()->setCurrentRow(row);
        settle();
        QPixmap painted = settings->window()->grab();
        benchmark::DoNotOptimize(painted);
    }
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::filesystem::path home;
    ManualMainLoop loop;
    SimWallClock wallClock{loop, CalendarZone::current()};
    std::unique_ptr<Composition> program;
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

int main(int argc, char** argv) {
    // Views need a screen; the offscreen one unless the caller chose another.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ordalux::Motion::setInstant(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
