// A selection in the Layouts window's Scenes section with 20 and with 1,000 scenes on the desk,
// on the whole program on the simulated desktop and Qt's offscreen screen: the time from a click
// on a scene's chip (or its page dot) to the painted window showing that scene selected.
// Successive clicks go back and forth between the desk's first scene and one further along the
// row, so each moves the selection and scrolls the row.

#include <QAbstractButton>
#include <QLayout>
#include <QPixmap>
#include <QScrollArea>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "WholeProgramBench.h"
#include "WindowBenchMain.h"

#include "app/controller/AppController.h"
#include "core/model/ConfigID.h"
#include "engine/windows/DisplayWatcher.h"
#include "platform/sim/SimWorld.h"
#include "support/ManyScenesSupport.h"
#include "ui/kit/PageDots.h"
#include "ui/layouts/LayoutsView.h"
#include "ui/layouts/LayoutsWindowController.h"
#include "ui/layouts/ScenesView.h"

namespace ordalux {
namespace {

struct Bench {
    explicit Bench(int sceneCount)
        : whole([sceneCount](const std::filesystem::path& data, Composition& program) {
              // The scenes belong to the simulated desk, so the pane shows every one of them.
              const auto displays = DisplayWatcher::currentDisplays(*program.world());
              std::vector<std::string> identities;
              for (const DisplayInfo& display : displays) identities.push_back(display.edidUUID);
              testsupport::writeScenes(
                  data, testsupport::numberedScenes(sceneCount, ConfigID::compute(identities), displays));
          }) {
        layouts =
            dynamic_cast<LayoutsWindowController*>(whole.program().delegate().controller()->layoutsWindow());
        layouts->show(std::optional<std::string>("scenes"));
        WholeProgramBench::settle();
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
        WholeProgramBench::settle();
        QPixmap painted = layouts->window()->grab();
        benchmark::DoNotOptimize(painted);
    }

    WholeProgramBench whole;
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

int main(int argc, char** argv) { return ordalux::runWindowBenchmarks(argc, argv); }
