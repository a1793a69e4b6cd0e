#include <gtest/gtest.h>

#include "engine/spaces/BindingWaits.h"
#include "support/DesktopTestSupport.h"

namespace ordalux {
namespace {

using desktoptest::DesktopWorld;
using desktoptest::Dict;
using Diff = SpaceBindingGuard::Diff;
using Lines = std::vector<std::string>;

struct RollBack : DesktopWorld {
    SpacesReader reader{world.preferences(), skyLight};

    Diff rollBack(Diff unexpected, Bindings before, Bindings after) {
        return run(BindingWaits::rollBack(platform(), reader, std::move(unexpected), std::move(before),
                                          std::move(after)))
            .first;
    }
};

TEST(RollBack, AnAppThatIsNotRunningCostsOneLineAndNoPress) {
    RollBack r;
    r.bind(Dict{{"com.q.gone", "UA2"}});
    const Diff left = r.rollBack({{{"com.q.gone", "UA2"}}, {}, {}}, {}, {{"com.q.gone", "UA2"}});
    EXPECT_EQ(r.desktopLines(), (Lines{"rollback: com.q.gone is not running; its binding stays"}));
    EXPECT_TRUE(r.journal({"press", "show"}).empty());
    EXPECT_EQ(left, (Diff{{{"com.q.gone", "UA2"}}, {}, {}}));
}

TEST(RollBack, TheTileIsFoundByTheNameOfTheFirstInstanceListed) {
    RollBack r;
    r.world.app("com.y.Mail", "Mail Beta").window("B", Rect::make(0, 0, 300, 300));
    r.world.dock().tile("Mail Beta", "com.y.Mail");
    r.bind(Dict{{"com.y.mail", "UA2"}});
    const Diff left = r.rollBack({{{"com.y.mail", "UA2"}}, {}, {}}, {}, {{"com.y.mail", "UA2"}});
    EXPECT_TRUE(left.isEmpty());
    EXPECT_EQ(r.journal({"press"}), (Lines{"200 press Mail > Options", "400 press Mail > Options > None"}));
    EXPECT_EQ(r.desktopLines(), (Lines{"rollback: cleared the binding the Dock gave com.y.mail"}));
}

TEST(RollBack, OnlyDroppedBindingsAreLoggedAndNothingIsPressed) {
    RollBack r;
    const Diff left =
        r.rollBack({{}, {{"com.a", "U1"}, {"com.b", "U2"}}, {}}, {{"com.a", "U1"}, {"com.b", "U2"}}, {});
    EXPECT_EQ(
        r.desktopLines(),
        (Lines{
            "rollback: the Dock dropped com.a's binding to U1; re-pin it in the Dock's Options menu if you "
            "want it back",
            "rollback: the Dock dropped com.b's binding to U2; re-pin it in the Dock's Options menu if you "
            "want it back"}));
    EXPECT_TRUE(r.world.desktopJournal().empty());
    EXPECT_EQ(left.removed.size(), 2u);
}

TEST(RollBack, AFailedPressIsLoggedAndTheNextKeyStillHandled) {
    RollBack r;
    r.world.dock().findTile("Editor")->menuOpens = false;
    r.bind(Dict{{"com.x.editor", "UA2"}, {"com.y.mail", "UB1"}});
    const Diff left = r.rollBack({{{"com.x.editor", "UA2"}}, {}, {{"com.y.mail", {"UB2", "UB1"}}}},
                                 {{"com.y.mail", "UB2"}}, {{"com.x.editor", "UA2"}, {"com.y.mail", "UB1"}});
    EXPECT_EQ(r.desktopLines(),
              (Lines{"rollback: could not clear com.x.editor: the Dock menu for Editor did not open",
                     "rollback: cleared the binding the Dock gave com.y.mail"}));
    // The changed binding was cleared, not put back: still not as it was.
    EXPECT_EQ(left, (Diff{{{"com.x.editor", "UA2"}}, {}, {{"com.y.mail", {"UB2", "UB1"}}}}));
}

}  // namespace
}  // namespace ordalux
