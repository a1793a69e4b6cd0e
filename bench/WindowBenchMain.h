#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <iostream>

#include "compose/CommandLine.h"
#include "ui/kit/Motion.h"

namespace ordalux {

// The benchmarks' main: views need a screen (the offscreen one unless the caller chose another)
// and take no time to animate. The offscreen screen's notices of every raise it cannot do are
// kept out of the table, as the program keeps them out of its terminal.
inline int runWindowBenchmarks(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Filtered from before the application is made: it has notices of its own while it is made.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
        if (CommandLine::isQuietQtNotice(type == QtWarningMsg, message.toStdString(), offscreen)) return;
        std::cerr << qPrintable(qFormatLogMessage(type, context, message)) << std::endl;
    });
    QApplication app(argc, argv);
    Motion::setInstant(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace ordalux
