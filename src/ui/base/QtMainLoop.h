#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

#include "core/async/MainLoop.h"

namespace ordalux {

// The program's main loop on the Qt event loop, so the views, the controller and every engine
// share one notion of time. Create it on the main thread after the QApplication.
class QtMainLoop final : public MainLoop {
  public:
    QtMainLoop();
    ~QtMainLoop() override;

    Duration now() const override;
    Date wallNow() const override;
    void post(std::function<void()> block) override;
    TimerHandle after(Duration delay, std::function<void()> block) override;
    TimerHandle every(Duration interval, Duration tolerance, std::function<void()> block) override;
    void sleepBlocking(Duration d) override;
    TimerHandle watchReadable(int fd, std::function<void()> block) override;

    // Timers, notifiers and posted blocks that have not run or been cleaned up yet.
    std::size_t pendingCount() const;

  protected:
    void dropPendingBlocks() override;

  private:
    // Parent of every timer and notifier, and the receiver of posted blocks: all of them
    // go away with the loop, so nothing runs after it is destroyed.
    std::unique_ptr<QObject> context_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace ordalux
