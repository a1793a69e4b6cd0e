#pragma once

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <chrono>
#include <functional>
#include <thread>

#include "core/async/ManualMainLoop.h"

namespace ordalux {

// Runs Qt's events until `done` holds: what a window test checks comes from the X server and the
// window manager, a turn or many later. Only a failure reaches the bound, so it is generous: a busy
// machine may take long.
inline bool processEventsUntil(const std::function<bool()>& done,
                               std::chrono::steady_clock::duration limit = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The same for the program on the virtual loop: its work runs each turn, and its clock moves
// `loopSecondsPerTurn` (the X11 connection's events are read on that clock).
inline bool processEventsUntil(ManualMainLoop& loop, const std::function<bool()>& done,
                               double loopSecondsPerTurn = 0,
                               std::chrono::steady_clock::duration limit = std::chrono::seconds(60)) {
    return processEventsUntil(
        [&] {
            if (loopSecondsPerTurn > 0)
                loop.advanceSeconds(loopSecondsPerTurn);
            else
                loop.runUntilIdle();
            return done();
        },
        limit);
}

// Waits until `done` holds without running Qt's events meanwhile, as a program too busy to read
// them would: only what `done` reads of the server (over a connection of the test's own) moves on.
// Qt's requests so far are sent first.
inline bool onServerUntil(const std::function<bool()>& done,
                          std::chrono::steady_clock::duration limit = std::chrono::seconds(60)) {
    xcb_flush(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection());
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace ordalux
