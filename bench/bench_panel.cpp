// The time from a click on the status item to a painted menu panel, with 20 and with 1,000
// scenes: the first opening (the window and its view are made) and a later one (they are
// kept; the model is refreshed). The panel fits a 1920 × 1080 screen, so with 1,000 scenes
// only the scene rows in view are made and painted.

#include <QPixmap>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "WindowBenchMain.h"

#include "app/panel/PanelModel.h"
#include "app/prefs/Prefs.h"
#include "core/async/ManualMainLoop.h"
#include "platform/sim/SimMouse.h"
#include "platform/sim/SimStatusBar.h"
#include "platform/sim/SimUserDefaults.h"
#include "platform/sim/SimWorld.h"
#include "ui/kit/Motion.h"
#include "ui/panel/MenuPanelView.h"
#include "ui/panel/PanelController.h"

namespace ordalux {
namespace {

struct Bench {
    explicit Bench(int sceneCount) : world(loop), mouse(world), bar(loop) {
        item = bar.makeSquareItem();
        button = std::static_pointer_cast<SimStatusBar::Button>(item->button());
        button->setWindow(
            StatusButtonWindow{Rect::make(1700, 1056, 24, 24), Rect::make(0, 0, 1920, 1056), 0});
        std::vector<SceneRecord> list;
        for (int i = 0; i < sceneCount; ++i) {
            SceneRecord scene;
            scene.id = Uuid::random();
            scene.name = "Scene " + std::to_string(i + 1);
            if (i % 5 == 0) scene.hotKey = HotKeyCombo{18, HotKeyCombo::controlBit | HotKeyCombo::optionBit};
            list.push_back(scene);
        }
        scenes = list;
        // The controller refreshes the model as the panel opens.
        model.onWillOpen = [this] { model.setScenes(scenes); };
        model.onRequestClose = [this] { controller->close(); };
        PanelController::Options options;
        options.animateResize = false;
        options.screens = [] { return DesktopSpace({{QRect(0, 0, 1920, 1080), 1}}); };
        controller = std::make_unique<PanelController>(
            model, mouse, loop,
            [this](QWidget* parent) { return new MenuPanelView(model, prefs, loop, parent); },
            [](QWidget* content, int maxHeight) {
                return static_cast<MenuPanelView*>(content)->fittingSize(maxHeight);
            },
            options);
    }

    // One click: open, lay out and paint; then close again.
    void openAndPaint() {
        controller->toggle(button);
        QCoreApplication::processEvents();
        QPixmap painted = controller->window()->grab();
        benchmark::DoNotOptimize(painted);
    }
    void close() {
        controller->close();
        QCoreApplication::processEvents();
    }

    ManualMainLoop loop;
    SimWorld world;
    SimMouse mouse;
    SimStatusBar bar;
    SimUserDefaults defaults;
    Prefs prefs{Prefs::Services{defaults}};
    PanelModel model;
    std::vector<SceneRecord> scenes;
    std::shared_ptr<StatusItem> item;
    std::shared_ptr<SimStatusBar::Button> button;
    std::unique_ptr<PanelController> controller;
};

void BM_FirstOpening(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto bench = std::make_unique<Bench>(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        bench->openAndPaint();
        state.PauseTiming();
        bench.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstOpening)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_LaterOpening(benchmark::State& state) {
    Bench bench(static_cast<int>(state.range(0)));
    bench.openAndPaint();
    bench.close();
    for (auto _ : state) {
        bench.openAndPaint();
        state.PauseTiming();
        bench.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LaterOpening)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ordalux

int main(int argc, char** argv) { return ordalux::runWindowBenchmarks(argc, argv); }
