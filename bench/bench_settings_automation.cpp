// A delete in the Settings window's Automation section with 20 and with 1,000 triggers, on the
// whole program on the simulated desktop and Qt's offscreen screen: the time from "Delete trigger"
// pressed in the confirmation to the painted window with the trigger's row gone and the keyboard
// on the Remove of the trigger that followed it. The first trigger is deleted each time; one is
// added at the end again between the timed deletes, so the list keeps its length.

#include <QAbstractButton>
#include <QApplication>
#include <QPixmap>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "WholeProgramBench.h"
#include "WindowBenchMain.h"

#include "app/controller/AppController.h"
#include "support/ManyScenesSupport.h"
#include "ui/settings/AutomationPane.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/SettingsWindowController.h"

namespace ordalux {
namespace {

struct Bench {
    explicit Bench(int triggerCount)
        : whole([triggerCount](const std::filesystem::path& data, Composition&) {
              const auto scenes = testsupport::numberedScenes(1, "bench", {});
              testsupport::writeScenes(data, scenes);
              testsupport::writeTriggers(data,
                                         testsupport::numberedTriggers(triggerCount, scenes.front().id));
          }) {
        controller = whole.program().delegate().controller().get();
        settings = dynamic_cast<SettingsWindowController*>(controller->settingsWindow());
        settings->show(std::optional<std::string>("automation"));
        WholeProgramBench::settle();
    }

    AutomationPane* pane() const { return dynamic_cast<AutomationPane*>(settings->view()->pane()); }
    QAbstractButton* removeOf(std::size_t index) const {
        const auto& triggers = controller->triggers().all();
        if (index >= triggers.size()) return nullptr;
        const auto row = pane()->row(triggers[index].id);
        return row ? row->remove : nullptr;
    }

    // The first trigger's confirmation, asked for from its Remove with the keyboard on it.
    QPushButton* askToDeleteFirst() {
        QAbstractButton* remove = removeOf(0);
        if (!remove) return nullptr;
        remove->setFocus(Qt::TabFocusReason);
        remove->click();
        WholeProgramBench::settle();
        QWidget* sheet = pane()->openConfirmation();
        return sheet ? sheet->findChild<QPushButton*>(QStringLiteral("destructiveButton")) : nullptr;
    }

    // The answer carried out, the keyboard back on the next trigger's Remove, laid out and painted.
    bool deleteAndPaint(QPushButton* button) {
        button->click();
        bool back = false;
        for (int i = 0; i < 20 && !back; ++i) {
            WholeProgramBench::settle();
            QAbstractButton* next = removeOf(0);
            back = next && settings->window()->focusWidget() == next;
        }
        QPixmap painted = settings->window()->grab();
        benchmark::DoNotOptimize(painted);
        return back;
    }

    // One more trigger at the end of the list, through the store and the editor's refresh.
    void addOneAtTheEnd() {
        const auto& triggers = controller->triggers().all();
        controller->triggers().add(testsupport::numberedTriggers(1, triggers.front().sceneID).front());
        controller->editor()->refresh();
        WholeProgramBench::settle();
    }

    WholeProgramBench whole;
    AppController* controller = nullptr;
    SettingsWindowController* settings = nullptr;
};

void BM_DeleteTrigger(benchmark::State& state) {
    Bench bench(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        QPushButton* answer = bench.askToDeleteFirst();
        if (!answer) {
            state.SkipWithError("no confirmation for the first trigger");
            break;
        }
        state.ResumeTiming();
        const bool back = bench.deleteAndPaint(answer);
        state.PauseTiming();
        if (!back) {
            state.SkipWithError("the keyboard did not come back to the next trigger's Remove");
            break;
        }
        bench.addOneAtTheEnd();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteTrigger)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ordalux

int main(int argc, char** argv) { return ordalux::runWindowBenchmarks(argc, argv); }
