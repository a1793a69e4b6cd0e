#pragma once

#include <functional>

#include "core/async/MainLoop.h"

namespace ordalux {

// SIGTERM, SIGINT and SIGHUP (the session ending, Ctrl-C, the terminal closing) turned into a
// graceful quit: the handler only writes the signal's number into a pipe, and the main loop
// runs `onSignal` when the pipe is readable, outside the signal's context. One instance per
// process; the previous handlers come back when it goes.
class TerminationSignals final {
  public:
    TerminationSignals(MainLoop& loop, std::function<void(int signal)> onSignal);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // False when the pipe could not be made or the loop cannot watch it.
    bool isInstalled() const { return watch_.isActive(); }

  private:
    void readable();

    std::function<void(int)> onSignal_;
    int readFd_ = -1;
    TimerHandle watch_;
};

}  // namespace ordalux
