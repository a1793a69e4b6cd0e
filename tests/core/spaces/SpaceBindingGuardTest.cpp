#include <gtest/gtest.h>

#include <ostream>
#include "core/spaces/SpaceBindingGuard.h"

namespace ordalux {
namespace {

using namespace SpaceBindingGuard;

TEST(SpaceBindingGuard, DiffSortsChangesIntoAddedRemovedAndChanged) {
    EXPECT_TRUE(diff({}, {}).isEmpty());
    EXPECT_TRUE(diff({{"a", "U1"}}, {{"a", "U1"}}).isEmpty());
    EXPECT_EQ(diff({{"a", "U1"}}, {{"a", "U2"}, {"b", "U3"}}),
              (Diff{{{"b", "U3"}}, {}, {{"a", Change{"U1", "U2"}}}}));
    EXPECT_EQ(diff({{"a", "U1"}}, {}), (Diff{{}, {{"a", "U1"}}, {}}));
    // Keys and UUIDs are exact texts.
    EXPECT_EQ(diff({{"a", "U1"}}, {{"A", "u1"}}), (Diff{{{"A", "u1"}}, {{"a", "U1"}}, {}}));
}

struct UnexpectedCase {
    std::string name;
    Diff changes;
    Expectation intended;
    Diff expected;
};

void PrintTo(const UnexpectedCase& c, std::ostream* os) { *os << "binding changes \"" << c.name << "\""; }

class Unexpected : public ::testing::TestWithParam<UnexpectedCase> {};

TEST_P(Unexpected, KeepsWhatTheExpectationDoesNotExplain) {
    EXPECT_EQ(unexpected(GetParam().changes, GetParam().intended), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Unexpected,
    ::testing::Values(
        UnexpectedCase{"AddedAsMeant", Diff{{{"k", "U"}}, {}, {}}, {{"k", "U"}}, Diff{}},
        UnexpectedCase{
            "AddedElsewhere", Diff{{{"k", "V"}}, {}, {}}, {{"k", "U"}}, Diff{{{"k", "V"}}, {}, {}}},
        UnexpectedCase{"ChangedAsMeant", Diff{{}, {}, {{"k", Change{"V", "U"}}}}, {{"k", "U"}}, Diff{}},
        UnexpectedCase{"ChangedElsewhere",
                       Diff{{}, {}, {{"k", Change{"U", "V"}}}},
                       {{"k", "U"}},
                       Diff{{}, {}, {{"k", Change{"U", "V"}}}}},
        UnexpectedCase{
            "RemovedWhenMeantBound", Diff{{}, {{"k", "U"}}, {}}, {{"k", "U"}}, Diff{{}, {{"k", "U"}}, {}}},
        UnexpectedCase{"RemovedAsMeant", Diff{{}, {{"k", "U"}}, {}}, {{"k", std::nullopt}}, Diff{}},
        UnexpectedCase{"AddedWhenMeantUnbound",
                       Diff{{{"k", "U"}}, {}, {}},
                       {{"k", std::nullopt}},
                       Diff{{{"k", "U"}}, {}, {}}},
        UnexpectedCase{"ChangedWhenMeantUnbound",
                       Diff{{}, {}, {{"k", Change{"U", "V"}}}},
                       {{"k", std::nullopt}},
                       Diff{{}, {}, {{"k", Change{"U", "V"}}}}},
        UnexpectedCase{"OtherKeysAlwaysUnexpected",
                       Diff{{{"k", "U"}, {"a", "U"}}, {{"b", "U1"}}, {{"c", Change{"U1", "U2"}}}},
                       {{"k", "U"}},
                       Diff{{{"a", "U"}}, {{"b", "U1"}}, {{"c", Change{"U1", "U2"}}}}},
        UnexpectedCase{"NothingExpected",
                       Diff{{{"a", "U"}}, {{"b", "U"}}, {}},
                       {},
                       Diff{{{"a", "U"}}, {{"b", "U"}}, {}}}),
    [](const auto& info) { return info.param.name; });

TEST(SpaceBindingGuard, RollbackUndoesTheUnexpectedChanges) {
    EXPECT_EQ(rollback({{"a", "U2"}, {"b", "U3"}}, Diff{{{"b", "U3"}}, {}, {{"a", Change{"U1", "U2"}}}},
                       {{"a", "U1"}}),
              (Bindings{{"a", "U1"}}));
    // A removed binding comes back; keys that `before` lacks are dropped.
    EXPECT_EQ(rollback({{"k", "U"}, {"c", "U5"}},
                       Diff{{}, {{"r", "U4"}, {"gone", "U9"}}, {{"c", Change{"U0", "U5"}}}}, {{"r", "U4"}}),
              (Bindings{{"k", "U"}, {"r", "U4"}}));
    EXPECT_EQ(rollback({{"k", "U"}}, Diff{}, {}), (Bindings{{"k", "U"}}));
}

TEST(SpaceBindingGuard, NotUndoneKeepsWhatTheReadingStillShowsDifferently) {
    const Bindings before{{"a", "U1"}, {"d", "U4"}, {"k", "U0"}};
    const Bindings after{{"a", "U2"}, {"b", "U3"}, {"k", "UK"}};
    const Diff changes{{{"b", "U3"}}, {{"d", "U4"}}, {{"a", Change{"U1", "U2"}}}};
    const Bindings expected = rollback(after, changes, before);
    EXPECT_EQ(expected, (Bindings{{"a", "U1"}, {"d", "U4"}, {"k", "UK"}}));

    // Undone as the guard would: nothing left. The application's own key is not looked at.
    EXPECT_TRUE(notUndone(changes, expected, {{"a", "U1"}, {"d", "U4"}}).isEmpty());
    // The Dock's menus can only clear: a cleared change and a dropped binding stay not undone.
    EXPECT_EQ(notUndone(changes, expected, {{"k", "UK"}}),
              (Diff{{}, {{"d", "U4"}}, {{"a", Change{"U1", "U2"}}}}));
    // An added binding still there.
    EXPECT_EQ(notUndone(changes, expected, {{"a", "U1"}, {"b", "U3"}, {"d", "U4"}}),
              (Diff{{{"b", "U3"}}, {}, {}}));
}

TEST(SpaceBindingGuard, DescribeListsEachKindInCharacterCodeOrder) {
    EXPECT_EQ(describe(Diff{}), "");
    EXPECT_EQ(describe(Diff{{}, {{"a", "U"}}, {}}), "-a");
    EXPECT_EQ(describe(Diff{{{"b", "U"}, {"a", "U"}}, {{"d", "U"}}, {{"c", Change{"U", "V"}}}}),
              "+a +b ~c -d");
    EXPECT_EQ(describe(Diff{{{"com.b", "U"}, {"Com.z", "U"}, {"com.a", "U"}}, {}, {}}),
              "+Com.z +com.a +com.b");
}

}  // namespace
}  // namespace ordalux
