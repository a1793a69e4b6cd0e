#pragma once

// Shared by the benchmarks of the windows: the whole program on the simulated desktop and Qt's
// offscreen screen, with a data folder of its own.

#include <QCoreApplication>
#include <QEvent>

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "compose/Composition.h"
#include "core/async/ManualMainLoop.h"
#include "core/automation/CalendarZone.h"
#include "platform/sim/SimWallClock.h"
#include "support/ComposeTestSupport.h"

namespace ordalux {

class WholeProgramBench {
  public:
    // `seed` writes the data folder (its argument) before the program starts; it may ask the
    // made program's simulated world what it holds.
    explicit WholeProgramBench(const std::function<void(const std::filesystem::path&, Composition&)>& seed) {
        std::string pattern = (std::filesystem::temp_directory_path() / "ordalux-bench-XXXXXX").string();
        home_ = mkdtemp(pattern.data());
        Composition::Options options = composetest::wholeProgram(Backend::simulated, &wallClock_);
        options.dataHome = home_;
        program_ = Composition::make(loop_, options);
        seed(home_ / "Ordalux", *program_);
        program_->launch();
        loop_.advanceSeconds(1);
        QCoreApplication::processEvents();
    }
    ~WholeProgramBench() {
        program_.reset();
        settle();
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }
    WholeProgramBench(const WholeProgramBench&) = delete;
    WholeProgramBench& operator=(const WholeProgramBench&) = delete;

    Composition& program() { return *program_; }

    // What the last event left to do, done, and the widgets it replaced gone.
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

  private:
    std::filesystem::path home_;
    ManualMainLoop loop_;
    SimWallClock wallClock_{loop_, CalendarZone::current()};
    std::unique_ptr<Composition> program_;
};

}  // namespace ordalux
