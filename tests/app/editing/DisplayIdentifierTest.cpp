#include "app/editing/DisplayIdentifier.h"

#include <gtest/gtest.h>

#include "core/async/ManualMainLoop.h"
#include "platform/sim/SimOverlayHost.h"

namespace ordalux {
namespace {

DisplayInfo displayAt(const std::string& name, Rect frame) {
    DisplayInfo info;
    info.uuid = name;
    info.name = name;
    info.frame = frame;
    return info;
}

TEST(DisplayIdentifierTest, EachDisplayGetsItsNameOverItsWholeFrameFlippedBelowTheMainOne) {
    ManualMainLoop loop;
    SimOverlayHost overlays(loop);
    DisplayIdentifier identifier(overlays, loop, [] { return 900.0; });
    identifier.flash({displayAt("Built-in", Rect::make(0, 0, 1440, 900)),
                      displayAt("Studio", Rect::make(1440, -200, 1920, 1080)),
                      displayAt("Below", Rect::make(0, 900, 1440, 900))});
    const auto shown = overlays.visibleWindows();
    ASSERT_EQ(shown.size(), 3u);
    struct Expected {
        const char* name;
        Rect frame;
    };
    const Expected expected[] = {{"Built-in", Rect::make(0, 0, 1440, 900)},
                                 {"Studio", Rect::make(1440, 20, 1920, 1080)},
                                 {"Below", Rect::make(0, -900, 1440, 900)}};
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto& window = overlays.window(shown[i]);
        EXPECT_EQ(std::static_pointer_cast<DisplayIdentifier::Label>(window.content)->name, expected[i].name);
        EXPECT_EQ(window.frame, expected[i].frame) << expected[i].name;
        EXPECT_EQ(window.style, DisplayIdentifier::style());
    }
    // A given main height wins over the measured one.
    identifier.flash({displayAt("Studio", Rect::make(1440, -200, 1920, 1080))}, 1000.0);
    EXPECT_EQ(overlays.window(overlays.visibleWindows().at(0)).frame, Rect::make(1440, 120, 1920, 1080));
}

TEST(DisplayIdentifierTest, ASecondFlashReplacesTheFirstAndTheFirstRemovalStillRuns) {
    ManualMainLoop loop;
    SimOverlayHost overlays(loop);
    DisplayIdentifier identifier(overlays, loop, [] { return 900.0; });
    const std::vector<DisplayInfo> desk{displayAt("Built-in", Rect::make(0, 0, 1440, 900))};
    identifier.flash(desk);
    const auto first = overlays.visibleWindows();
    loop.advanceSeconds(1.0);
    identifier.flash(desk);
    EXPECT_FALSE(overlays.window(first.at(0)).visible);
    EXPECT_EQ(overlays.visibleWindows().size(), 1u);
    // The first flash's removal, 2 s after it, takes the second's window too.
    loop.advanceSeconds(1.0);
    EXPECT_TRUE(overlays.visibleWindows().empty());
    loop.advanceSeconds(2.0);
    EXPECT_TRUE(identifier.windows().empty());

    // With no display nothing is shown; a removal still comes.
    identifier.flash({});
    EXPECT_TRUE(overlays.visibleWindows().empty());
}

}  // namespace
}  // namespace ordalux
