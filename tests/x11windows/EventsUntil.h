#pragma once

#include <QApplication>
#include <QEventLoop>

#include <chrono>
#include <functional>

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

}  // namespace ordalux
