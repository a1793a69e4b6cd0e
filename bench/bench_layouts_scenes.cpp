// A selection in the Layouts window's Scenes section with 20 and with 1,000 scenes on the desk,
// on the whole program on the simulated desktop and Qt's offscreen screen: the time from a click
// on a scene's chip (or its page dot) to the painted window showing that scene selected.
// Successive clicks go back and forth between the desk's first scene and one further along the
// row, so each moves the selection and scrolls the row.

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QPixmap>
#include <QScrollArea>

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/controller/AppController.h"
#include "compose/Composition.h"
#include "core/async/ManualMainLoop.h"
#include "core/automation/CalendarZone.h"
#include "core/model/ConfigID.h"
#include "engine/windows/DisplayWatcher.h"
#include "platform/sim/SimWallClock.h"
#include "platform/sim/SimWorld.h"
#include "support/ComposeTestSupport.h"
#include "support/ManyScenesSupport.h"
#include "ui/kit/Motion.h"
#include "ui/kit/PageDots.h"
#include "ui/layouts/LayoutsView.h"
#include "ui/layouts/LayoutsWindowController.h"
#include "ui/layouts/ScenesView.h"

namespace ordalux {
namespace {

struct Bench {
    explicit Bench(int sceneCount) {
        std::string pattern = (std::filesystem::temp_directory_path() / "ordalux-bench-XXXXXX").string();
        home = mkdtemp(pattern.data());
        Composition::Options options = composetest::wholeProgram(Backend::simulated, &wallClock);
        options.dataHome = home;
        program = Composition::make(loop, options);
        // The scenes belong to the simulated desk, so the pane shows every one of them.
        const auto displays = DisplayWatcher::currentDisplays(*program->world());
        std::vector<std::string> identities;
        for (const DisplayInfo& display : displays) identities.push_back(display.edidUUID);
        testsupport::writeScenes(home / "Ordalux", testsupport::numberedScenes(
                                                       sceneCount, ConfigID::compute(identities), displays));
        program->launch();
        loop.advanceSeconds(1);
        QCoreApplication::processEvents();
        layouts = dynamic_cast<LayoutsWindowController*>(program->delegate().controller()->layoutsWindow());
        layouts->show(std::optional<std::string>("scenes"));
        settle();
    }
    ~Bench() {
        program.reset();
        settle();
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }

    ScenesView* pane() const { return dynamic_cast<ScenesView*>(layouts->view()->pane()); }
    // The chip of the desk's scene at `index` in the row, as the pane shows it now.
    QAbstractButton* chip(int index) const {
        auto* strip = pane()->findChild<QScrollArea*>(QStringLiteral("sceneChips"));
        return qobject_cast<QAbstractButton*>(strip->widget()->layout()->itemAt(index)->widget());
    }
    PageDots* dots() const { return pane()->findChild<PageDots*>(QStringLiteral("sceneDots")); }

    // The click handled, laid out and painted; what the pane replaced is gone.
    void clickAndPaint(QAbstractButton* button) {
        button->click();
        settle();
        QPixmap painted = layouts->window()->grab();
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
    LayoutsWindowController* layouts = nullptr;
};

// The scene the clicks alternate with the first: the tenth, or the last of fewer.
int furtherScene(int sceneCount) { return std::min(sceneCount, 10) - 1; }

void BM_SelectByChip(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Bench bench(count);
    int next = furtherScene(count);
    for (auto _ : state) {
        state.PauseTiming();
        QAbstractButton* target = bench.chip(next);
        state.ResumeTiming();
        bench.clickAndPaint(target);
        next = next == 0 ? furtherScene(count) : 0;
    }
}
BENCHMARK(BM_SelectByChip)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond);

// The page dots show only while the chips overflow the row, which 20 short names do too at the
// window's default size.
void BM_SelectByDot(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Bench bench(count);
    int next = furtherScene(count);
    for (auto _ : state) {
        state.PauseTiming();
        QAbstractButton* target = bench.dots()->dot(next);
        if (!target) {
            state.SkipWithError("the scene's page dot is not shown");
            break;
        }
        state.ResumeTiming();
        bench.clickAndPaint(target);
        next = next == 0 ? furtherScene(count) : 0;
    }
}
BENCHMARK(BM_SelectByDot)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond);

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
