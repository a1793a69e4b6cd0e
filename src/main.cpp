// The composition root: picks the desktop the program drives, builds the program on it and
// runs the menu-bar application. With no screen at all it runs the same application
// headless, through a scripted road on a simulated desktop.

#include <QApplication>

#include <stdlib.h>

#include <cstring>
#include <iostream>
#include <string>

#include "compose/Composition.h"
#include "compose/HeadlessRoad.h"
#include "compose/MenuBar.h"
#include "platform/linux/ActionCommand.h"
#include "platform/x11/X11Connection.h"
#include "ui/base/QtMainLoop.h"
#include "ui/shell/BackendChoice.h"

using namespace ordalux;

namespace {

constexpr const char* usage =
    "usage: ordalux [--simulated]\n"
    "Keeps every window where you left it, for every display setup, from the menu bar.\n"
    "  --simulated  run on a simulated desktop instead of the real one\n"
    "On an X11 session Ordalux drives the real desktop. Wayland does not let a program move other\n"
    "programs' windows: there it runs on a simulated desktop. Without any display it runs headless,\n"
    "through a scripted demonstration on a simulated desktop, and prints what happens.\n";

// Offscreen, Qt says of every window that it cannot raise it or pass on size hints; that is
// the nature of running without a screen, not something the reader of the road must see.
void quietOffscreenNotices(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg &&
        (message.startsWith(QStringLiteral("This plugin does not support")) ||
         message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set"))))
        return;
    std::cerr << qPrintable(qFormatLogMessage(type, context, message)) << std::endl;
}

bool xServerAnswers() {
    std::string error;
    return X11Connection::open("", &error) != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    // `ordalux action …` is the command-line client of the running program's actions.
    if (argc > 1 && std::string(argv[1]) == "action") return runActionCommand(argc - 2, argv + 2);
    bool simulated = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--simulated") == 0) {
            simulated = true;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout << usage;
            return 0;
        }
    }

    const BackendChoice choice = chooseBackendFromEnvironment(simulated, xServerAnswers);
    for (const auto& notice : choice.notices) std::cerr << "ordalux: " << notice << "\n";
    if (choice.backend == Backend::headless) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        qInstallMessageHandler(quietOffscreenNotices);
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ordalux"));
    // A menu-bar program: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    if (choice.backend == Backend::headless) return runHeadlessRoad(std::cout, configureHeadlessMenuBar);

    QtMainLoop loop;
    Composition::Options options;
    options.backend = choice.backend;
    std::string error;
    auto program = Composition::make(loop, options, &error);
    if (!program) {
        std::cerr << "ordalux: cannot reach the X server: " << error << "\n";
        return 1;
    }
    if (choice.backend == Backend::simulated)
        std::cerr << "ordalux: the simulated desktop's files go to " << program->dataHome().string() << "\n";
    configureMenuBar(*program);
    program->launch();
    return QApplication::exec();
}
