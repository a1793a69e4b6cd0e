#pragma once

#include <QApplication>
#include <QEventLoop>

#include <chrono>
#include <functional>

namespace ordalux {

// Runs Qt's events until `done` holds, for at most `limit`: what a window test checks comes from
// the X server and the window manager, a turn or many later.
inline bool processEventsUntil(const std::function<bool()>& done,
                               std::chrono::steady_clock::duration limit = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

}  // namespace ordalux
