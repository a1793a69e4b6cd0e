#include <gtest/gtest.h>

#include <ostream>

#include "core/async/SerialTaskQueue.h"
#include "engine/spaces/DesktopMover.h"
#include "support/DesktopTestSupport.h"

namespace ordalux {

void PrintTo(const DesktopMoveReport& r, std::ostream* os) {
    *os << "{" << r.bundleID << ", " << toString(r.outcome) << ", " << r.elapsedMs << " ms, \"" << r.detail << "\"}";
}

namespace {

using desktoptest::DesktopWorld;
using desktoptest::Dict;
using Outcome = DesktopMoveOutcome;
using Lines = std::vector<std::string>;
using Reports = std::vector<DesktopMoveReport>;

struct Mover : DesktopWorld {
    std::shared_ptr<DesktopMover> mover = DesktopMover::create(platform(), skyLight);

    std::pair<Reports, Duration> move(std::map<std::string, std::string> assignments,
                                      DesktopMover::IsSuperseded isSuperseded = {}) {
        return run(mover->run(std::move(assignments), "Focus", std::move(isSuperseded)));
    }
};

TEST(DesktopMover, MovesAnAppToADesktopOnTheOtherDisplayThroughASwappedDockNumbering) {
    Mover m;
    m.world.dock().numbering = {"D-B", "D-A"};
    auto [reports, took] = m.move({{"com.x.Editor", "UB3"}});
    EXPECT_EQ(reports, (Reports{{"com.x.Editor", Outcome::moved, 2800, ""}}));
    EXPECT_EQ(took, seconds(8.1));
    EXPECT_EQ(m.desktopLines(), (Lines{"scene \u201CFocus\u201D: 1 app(s) across 1 Desktop(s)",
                                       "Studio: 2 step(s) right to Desktop 3",
                                       "Desktop on Display 2 is not D-B; clearing and trying the next number",
                                       "com.x.Editor moved",
                                       "Studio: 2 step(s) left to Desktop 1",
                                       "done in 8100 ms: 1 moved"}));
    EXPECT_EQ(m.journal({"press", "Dock", "activate", "key down", "D-"}),
              (Lines{"250 key down 124 flags 0xa40000", "550 D-B shows Desktop 2",
                     "1450 key down 124 flags 0xa40000", "1750 D-B shows Desktop 3",
                     "2850 press Editor > Options", "3050 press Editor > Options > Desktop on Display 2",
                     "3250 Dock bound com.x.editor to UA1",  //
                     "3550 press Editor > Options", "3750 press Editor > Options > None",
                     "3950 Dock unbound com.x.editor",  //
                     "4250 press Editor > Options", "4450 press Editor > Options > Desktop on Display 1",
                     "4650 Dock bound com.x.editor to UB3",  //
                     "4950 press Editor > Options", "5150 press Editor > Options > None",
                     "5350 Dock unbound com.x.editor",  //
                     "5700 key down 123 flags 0xa40000", "6000 D-B shows Desktop 2",
                     "6900 key down 123 flags 0xa40000", "7200 D-B shows Desktop 1",
                     "8100 activate com.y.Mail options 0"}));
    EXPECT_EQ(m.journal({"key down 53"}), Lines{});
    EXPECT_EQ(m.mover->cachedDockNumber("D-B"), 1);
    EXPECT_EQ(m.bindings(), PropertyList(Dict{}));
}

}  // namespace
}  // namespace ordalux
