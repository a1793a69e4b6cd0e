#include "ui/panel/QtStatusBar.h"

#include <vector>

#include <gtest/gtest.h>

#include "core/async/ManualMainLoop.h"
#include "platform/sim/SimWallClock.h"

namespace ordalux {
namespace {

// The desktop's rebuild events reach the observers: here the wall clock's wake (screens do not
// change offscreen, and the test machine has no logind session).
TEST(QtStatusBar, AWakeOfTheWallClockIsARebuildEvent) {
    ManualMainLoop loop;
    SimWallClock clock{loop, *CalendarZone::named("Europe/Berlin")};
    std::vector<StatusBarRebuild> seen;
    {
        QtStatusBar bar(&clock);
        bar.addRebuildObserver([&](StatusBarRebuild event) { seen.push_back(event); });
        clock.step(seconds(60));
        clock.sleep(seconds(3600));
        loop.runUntilIdle();
        EXPECT_EQ(seen, std::vector<StatusBarRebuild>{StatusBarRebuild::wake});
    }
    EXPECT_EQ(clock.observerCount(), 0u);
}

}  // namespace
}  // namespace ordalux
