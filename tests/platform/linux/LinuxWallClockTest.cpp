#include "platform/linux/LinuxWallClock.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <time.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/automation/CalendarZone.h"
#include "platform/linux/TerminationSignals.h"

namespace ordalux {
namespace {

// A loop that only watches descriptors: pump() runs the block of every descriptor that is
// readable right now, without waiting.
class DescriptorLoop final : public MainLoop {
  public:
    Duration now() const override { return Duration{0}; }
    Date wallNow() const override { return Date{}; }
    void post(std::function<void()> block) override { block(); }
    TimerHandle after(Duration, std::function<void()>) override { return {}; }
    TimerHandle every(Duration, Duration, std::function<void()>) override { return {}; }
    void sleepBlocking(Duration) override {}
    TimerHandle watchReadable(int fd, std::function<void()> block) override {
        auto state = std::make_shared<TimerHandle::State>();
        state->repeating = true;
        watches_.push_back({fd, std::move(block), state});
        return TimerHandle(state);
    }
    int pump() {
        int ran = 0;
        for (auto& w : watches_) {
            if (w.state->cancelled) continue;
            pollfd p{w.fd, POLLIN, 0};
            if (poll(&p, 1, 0) == 1 && (p.revents & POLLIN)) {
                w.block();
                ++ran;
            }
        }
        return ran;
    }

  private:
    struct Watch {
        int fd;
        std::function<void()> block;
        std::shared_ptr<TimerHandle::State> state;
    };
    std::vector<Watch> watches_;
};

TEST(LinuxWallClockTest, ASetClockIsReportedAsAStepAndNothingElseIs) {
    DescriptorLoop loop;
    LinuxWallClock clock(loop);
    ASSERT_TRUE(clock.watchesClock());
    std::vector<WallClockChange> seen;
    clock.addChangeObserver([&](WallClockChange c) { seen.push_back(c); });

    // Nothing happened: the descriptor is quiet.
    EXPECT_EQ(loop.pump(), 0);
    EXPECT_TRUE(seen.empty());

    // Setting the clock reaches every program on the machine (their clock-change timers fire
    // too), so it is done only when whoever runs the suite says the machine is theirs.
    const char* allowed = std::getenv("ORDALUX_TEST_MAY_SET_CLOCK");
    if (allowed == nullptr || std::string(allowed) != "1") {
        GTEST_SKIP()
            << "a clock step is checked only with ORDALUX_TEST_MAY_SET_CLOCK=1 (it sets the machine's clock)";
    }
    // Set the clock to the time it shows (corrected for the moments in between), so the
    // machine's clock is not moved; the kernel still counts it as set.
    timespec wall{}, mono{}, mono2{};
    clock_gettime(CLOCK_REALTIME, &wall);
    clock_gettime(CLOCK_MONOTONIC, &mono);
    clock_gettime(CLOCK_MONOTONIC, &mono2);
    long nanos = wall.tv_nsec + (mono2.tv_nsec - mono.tv_nsec) + (mono2.tv_sec - mono.tv_sec) * 1000000000L;
    wall.tv_sec += nanos / 1000000000L;
    wall.tv_nsec = nanos % 1000000000L;
    if (clock_settime(CLOCK_REALTIME, &wall) != 0) {
        GTEST_SKIP() << "setting the clock is not permitted here (" << std::strerror(errno)
                     << "); a clock step cannot be made to check its report";
    }
    EXPECT_EQ(loop.pump(), 1);
    EXPECT_EQ(seen, std::vector<WallClockChange>{WallClockChange::clockStep});

    // Re-armed: quiet again until the next change.
    EXPECT_EQ(loop.pump(), 0);
    EXPECT_EQ(seen.size(), 1u);
}

TEST(LinuxWallClockTest, ObserversCanBeRemovedAndTheZoneIsTheSystems) {
    DescriptorLoop loop;
    LinuxWallClock clock(loop);
    int calls = 0;
    auto token = clock.addChangeObserver([&](WallClockChange) { ++calls; });
    clock.removeChangeObserver(token);
    EXPECT_FALSE(clock.zone().name().empty());
    // Suspended time never goes backwards and starts at or above zero.
    EXPECT_GE(LinuxWallClock::suspendedTime().count(), 0);
    EXPECT_EQ(calls, 0);
}

TEST(TerminationSignalsTest, ASignalArrivesOnTheLoopAndTheHandlersAreGivenBack) {
    DescriptorLoop loop;
    std::vector<int> received;
    // A handler the test process had before (one of its own, not the default).
    struct sigaction before {};
    before.sa_handler = [](int) {};
    sigaction(SIGTERM, &before, nullptr);
    {
        TerminationSignals signals(loop, [&](int s) { received.push_back(s); });
        ASSERT_TRUE(signals.isInstalled());
        raise(SIGTERM);
        raise(SIGHUP);
        EXPECT_TRUE(received.empty());  // never inside the handler
        EXPECT_EQ(loop.pump(), 1);
        EXPECT_EQ(received, (std::vector<int>{SIGTERM, SIGHUP}));
    }
    struct sigaction now {};
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, before.sa_handler);
    signal(SIGTERM, SIG_DFL);
}

}  // namespace
}  // namespace ordalux
