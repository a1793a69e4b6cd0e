// What the running program costs: on a first run, the processor share and the wake-ups while the
// welcome window's drawings loop and once it is closed; resident memory after start-up and after
// ten openings of the menu-bar panel, and the time from the start of the process to an open,
// drawn panel. A measuring program, not a timed test; bench/measure-app.sh runs it (under Xvfb
// when it can).
//
// With DISPLAY set and an X server answering, it drives that X server (the real backend);
// otherwise the simulated desktop on Qt's offscreen platform.

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <QTimer>

#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>

#include "compose/BackendChoice.h"
#include "compose/Composition.h"
#include "compose/MenuBar.h"
#include "platform/x11/X11Connection.h"
#include "ui/base/QtMainLoop.h"
#include "ui/onboarding/OnboardingWindow.h"

using namespace ordalux;

namespace {

// VmRSS of this process, in KiB.
long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

void settle() {
    // Let Qt lay out and paint what the last step changed.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// How many times each thread of the process has gone to sleep and been woken again (voluntary
// context switches), by thread ID.
std::map<std::string, long> wakeUps() {
    std::map<std::string, long> out;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream in(task.path() / "status");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                out[task.path().filename().string()] = std::stol(line.substr(24));
    }
    return out;
}

// Processor time of the whole process so far (user and system, every thread), in seconds.
double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Wake-ups of all threads between two readings; a thread that started meanwhile counts from zero.
long wakeUpsBetween(const std::map<std::string, long>& start, const std::map<std::string, long>& end) {
    long all = 0;
    for (const auto& [thread, count] : end) {
        auto before = start.find(thread);
        all += count - (before == start.end() ? 0 : before->second);
    }
    return all;
}

// Pss of this process (shared pages divided among the processes that map them), in KiB.
long proportionalKiB() {
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line))
        if (line.rfind("Pss:", 0) == 0) return std::stol(line.substr(4));
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    const auto processStart = std::chrono::steady_clock::now();
    const BackendChoice choice =
        chooseBackendFromEnvironment(false, [] { return X11Connection::open("") != nullptr; });
    Backend backend = choice.backend == Backend::x11 ? Backend::x11 : Backend::simulated;
    if (choice.backend == Backend::headless) setenv("QT_QPA_PLATFORM", "offscreen", 1);

    const long beforeQt = residentKiB();
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const long withQt = residentKiB();
    QtMainLoop loop;
    const Composition::Options options{.backend = backend,
                                       .wallClock = nullptr,
                                       .dataHome = std::nullopt,
                                       .handleSignals = false,
                                       .showsAlerts = true,
                                       .servesActions = true,
                                       .makeStatusItem = trayMenuBar()};
    std::string error;
    auto program = Composition::make(loop, options, &error);
    if (!program) {
        std::cerr << "measure-app: " << error << "\n";
        return 1;
    }
    program->launch();
    settle();
    const long afterStart = residentKiB();
    // A loop of its own: the application's quit would close every window first.
    auto runFor = [&](double seconds) {
        QEventLoop turn;
        QTimer::singleShot(static_cast<int>(seconds * 1000), &turn, &QEventLoop::quit);
        turn.exec();
    };

    // A first run shows the welcome window: its splash, then the first page, whose drawing loops
    // for as long as the window is up. Measured once the splash is over, and again once the
    // window is closed as its close button closes it. The time this takes is not counted in the
    // time to an open panel.
    struct Share {
        double processor;  // of one core, in %
        double wakeUps;    // a second, all threads
    };
    auto measure = [&](double seconds) {
        const auto wakesBefore = wakeUps();
        const double processorBefore = processorSeconds();
        const auto start = std::chrono::steady_clock::now();
        runFor(seconds);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return Share{100.0 * (processorSeconds() - processorBefore) / wall,
                     static_cast<double>(wakeUpsBetween(wakesBefore, wakeUps())) / wall};
    };
    const char* welcomeSetting = std::getenv("ORDALUX_MEASURE_WELCOME_SECONDS");
    const double welcomeSeconds = welcomeSetting ? std::max(1, std::atoi(welcomeSetting)) : 20;
    auto* onboarding = dynamic_cast<QtOnboardingWindowController*>(&program->delegate().onboarding());
    std::optional<Share> welcomeAnimating, welcomeClosed;
    const auto welcomeStart = std::chrono::steady_clock::now();
    if (onboarding && onboarding->window()) {
        runFor(3);  // the splash (2.2 s) and the change to the first page
        welcomeAnimating = measure(welcomeSeconds);
        if (onboarding->window()) onboarding->window()->close();
        runFor(1);  // what the closing started runs out
        welcomeClosed = measure(welcomeSeconds);
    }
    const long afterWelcome = residentKiB();
    const auto welcomeTime = std::chrono::steady_clock::now() - welcomeStart;

    MenuBarItem* item = program->delegate().statusItem();
    if (item == nullptr) {
        std::cerr << "measure-app: this build has no menu-bar item to open\n";
        return 1;
    }

    item->click();
    settle();
    const auto ready = std::chrono::steady_clock::now();
    const long afterFirstOpening = residentKiB();
    if (!item->isPanelOpen()) {
        std::cerr << "measure-app: the panel did not open\n";
        return 1;
    }
    for (int i = 0; i < 10; ++i) {
        item->click();  // close
        settle();
        item->click();  // open
        settle();
    }
    const long afterOpenings = residentKiB();
    const long proportional = proportionalKiB();

    if (item->isPanelOpen()) item->click();
    settle();

    // Idle: the panel and the welcome window closed, no trigger set; only the program's own
    // timers should wake it. The first seconds let what the openings started (fades, deferred
    // deletions) run out.
    runFor(5);
    const char* idleSetting = std::getenv("ORDALUX_MEASURE_IDLE_SECONDS");
    const int idleSeconds = idleSetting ? std::max(1, std::atoi(idleSetting)) : 60;
    const auto idleStart = wakeUps();
    runFor(idleSeconds);
    const auto idleEnd = wakeUps();
    const double perMinute = 60.0 / idleSeconds;
    const std::string mainThread = std::to_string(::getpid());
    long mainWakes = 0, allWakes = 0;
    for (const auto& [thread, count] : idleEnd) {
        auto before = idleStart.find(thread);
        // A thread that started or ended meanwhile counts from zero or not at all.
        const long woke = count - (before == idleStart.end() ? 0 : before->second);
        allWakes += woke;
        if (thread == mainThread) mainWakes = woke;
    }

    const double readyMs =
        std::chrono::duration<double, std::milli>(ready - processStart - welcomeTime).count();
    std::printf("backend: %s (Qt platform %s)\n", backend == Backend::x11 ? "X11" : "simulated desktop",
                qPrintable(QGuiApplication::platformName()));
    std::printf("resident memory before Qt:                %6.1f MiB\n", beforeQt / 1024.0);
    std::printf("resident memory with the Qt application:  %6.1f MiB\n", withQt / 1024.0);
    std::printf("resident memory after start-up:           %6.1f MiB\n", afterStart / 1024.0);
    std::printf("resident memory after the first opening:  %6.1f MiB\n", afterFirstOpening / 1024.0);
    std::printf("resident memory after ten panel openings: %6.1f MiB (goal: under 40 MiB)\n",
                afterOpenings / 1024.0);
    std::printf("proportional set size (Pss) at that point:  %6.1f MiB\n", proportional / 1024.0);
    std::printf("start of the process to an open panel:    %6.0f ms\n", readyMs);
    if (welcomeAnimating && welcomeClosed) {
        std::printf(
            "welcome window looping, over %.0f s:        %6.1f %% of a core, %7.1f wake-ups a second "
            "(goal: under 5 %%)\n",
            welcomeSeconds, welcomeAnimating->processor, welcomeAnimating->wakeUps);
        std::printf(
            "welcome window closed, over %.0f s:         %6.1f %% of a core, %7.1f wake-ups a second\n",
            welcomeSeconds, welcomeClosed->processor, welcomeClosed->wakeUps);
        std::printf("resident memory after the welcome window: %6.1f MiB\n", afterWelcome / 1024.0);
    } else {
        std::printf("welcome window: not shown (onboarding was done before)\n");
    }
    std::printf("wake-ups while idle, main thread:         %6.1f a minute (goal: at most 2; over %d s)\n",
                mainWakes * perMinute, idleSeconds);
    std::printf("wake-ups while idle, all threads:         %6.1f a minute\n", allWakes * perMinute);
    program.reset();
    return 0;
}
