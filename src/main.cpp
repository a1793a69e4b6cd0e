// The composition root: picks the desktop the program drives, builds the program on it and
// runs the menu-bar application. With no screen at all it runs the same application
// headless, through a scripted road on a simulated desktop.

#include <QApplication>

#include <stdlib.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/ActionCommand.h"
#include "compose/BackendChoice.h"
#include "compose/CommandLine.h"
#include "compose/Composition.h"
#include "compose/HeadlessRoad.h"
#include "compose/MenuBar.h"
#include "platform/linux/ProcessMemory.h"
#include "platform/x11/X11Connection.h"
#include "ui/base/QtMainLoop.h"

using namespace ordalux;

namespace {

bool offscreen = false;

void quietQtNotices(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (CommandLine::isQuietQtNotice(type == QtWarningMsg, message.toStdString(), offscreen)) return;
    std::cerr << qPrintable(qFormatLogMessage(type, context, message)) << std::endl;
}

bool xServerAnswers() { return X11Connection::serverAnswers(""); }

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const CommandLine::Request request = CommandLine::parse(args);
    switch (request.kind) {
        case CommandLine::Request::Kind::action:
            // `ordalux action …` is the command-line client of the running program's actions.
            return runActionCommand(argc - 2, argv + 2);
        case CommandLine::Request::Kind::help:
            std::cout << CommandLine::usage();
            return 0;
        case CommandLine::Request::Kind::misuse:
            std::cerr << "ordalux: " << request.problem << "\n" << CommandLine::usage();
            return CommandLine::misusedStatus;
        case CommandLine::Request::Kind::run:
            break;
    }

    // A long-running program: large transient buffers (a desktop picture's pixels) go back to
    // the system when freed.
    ProcessMemory::returnLargeBlocksAtOnce();

    const BackendChoice choice = chooseBackendFromEnvironment(request.simulated, xServerAnswers);
    for (const auto& notice : choice.notices) std::cerr << "ordalux: " << notice << "\n";
    if (choice.backend == Backend::headless) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        offscreen = true;
    }
    qInstallMessageHandler(quietQtNotices);

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ordalux"));
    // A menu-bar program: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    if (choice.backend == Backend::headless) return runHeadlessRoad(std::cout, headlessMenuBar());

    QtMainLoop loop;
    std::string error;
    auto program = Composition::make(loop,
                                     Composition::Options{.backend = choice.backend,
                                                          .wallClock = nullptr,
                                                          .dataHome = std::nullopt,
                                                          .handleSignals = true,
                                                          .showsAlerts = true,
                                                          .servesActions = true,
                                                          .makeStatusItem = trayMenuBar()},
                                     &error);
    if (!program) {
        if (choice.backend == Backend::x11)
            std::cerr << "ordalux: cannot reach the X server: " << error << "\n";
        else
            std::cerr << "ordalux: " << error << "\n";
        return 1;
    }
    if (choice.backend == Backend::simulated)
        std::cerr << "ordalux: the simulated desktop's files go to " << program->dataHome().string()
                  << (program->dataHomeIsTemporary() ? " (a temporary folder, removed when Ordalux ends)"
                                                     : "")
                  << "\n";
    program->launch();
    return QApplication::exec();
}
