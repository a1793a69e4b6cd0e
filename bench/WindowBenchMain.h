#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "ui/kit/Motion.h"

namespace ordalux {

// The benchmarks' main: views need a screen (the offscreen one unless the caller chose another)
// and take no time to animate.
inline int runWindowBenchmarks(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    Motion::setInstant(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace ordalux
