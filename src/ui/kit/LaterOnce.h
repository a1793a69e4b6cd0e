#pragma once

#include <functional>

class QObject;

namespace ordalux {

// Runs its action once on a later pass of the event loop, however often it is asked for before
// then, and never after its owner is gone. A list is rebuilt this way so that no row goes
// under the handler of one of its own controls.
class LaterOnce {
  public:
    LaterOnce(QObject* owner, std::function<void()> action) : owner_(owner), action_(std::move(action)) {}
    void request();

  private:
    QObject* owner_;
    std::function<void()> action_;
    bool pending_ = false;
};

}  // namespace ordalux
