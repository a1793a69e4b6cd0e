#pragma once

#include <algorithm>

#include "core/async/MainLoop.h"

namespace ordalux {

// How often something the system bus or one of its services did not answer is tried again: soon
// after a hiccup at start-up, then twice as long each time, once a minute at most on one that
// keeps failing.
class RetryPace final {
  public:
    static constexpr Duration first = seconds(1);
    static constexpr Duration longest = seconds(60);

    // The wait before the next try.
    Duration next() {
        const Duration delay = delay_;
        delay_ = std::min(delay_ * 2, longest);
        return delay;
    }
    // After an answer, or a fresh start: the next failure is tried again soon.
    void reset() { delay_ = first; }

  private:
    Duration delay_ = first;
};

}  // namespace ordalux
