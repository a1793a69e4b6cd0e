#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/model/ConfigID.h"
#include "core/model/LearnGate.h"

namespace ordalux {
namespace {

struct ConfigIDCase {
    std::vector<std::string> ids;
    std::string expected;
};

void PrintTo(const ConfigIDCase& c, std::ostream* os) {
    *os << "display identities " << ::testing::PrintToString(c.ids) << " give " << c.expected;
}

class ConfigIDCompute : public ::testing::TestWithParam<ConfigIDCase> {};

TEST_P(ConfigIDCompute, IsTheMD5OfTheSortedUpperCasedIdentities) {
    EXPECT_EQ(ConfigID::compute(GetParam().ids), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Desks, ConfigIDCompute,
                         ::testing::Values(
                             // No display: the digest of no bytes.
                             ConfigIDCase{{}, "d41d8cd98f00b204e9800998ecf8427e"},
                             // Order and letter case of the identities do not matter: both are md5("A|B").
                             ConfigIDCase{{"b", "A"}, "685d9b3124d3d6e4e6260e32506211d7"},
                             ConfigIDCase{{"a", "B"}, "685d9b3124d3d6e4e6260e32506211d7"},
                             // Two identical displays count twice.
                             ConfigIDCase{{"X"}, "02129bb861061d1a052c592e2dc6b383"},
                             ConfigIDCase{{"X", "X"}, "0d1eca90c40f22df174c99d251357167"},
                             // Full upper-casing: "ß" becomes "SS".
                             ConfigIDCase{{"straße"}, "e070364ed61a06a17353ddaf92fce8d8"}));

FingerprintEntry entry(std::int32_t pid, double x, double y = 0) { return {pid, Rect::make(x, y, 800, 600)}; }

struct GateCase {
    const char* name;
    Fingerprint current;
    std::optional<Fingerprint> last;
    bool hasExistingLayout;
    DeskActivity activity;
    bool expected;
};

void PrintTo(const GateCase& c, std::ostream* os) {
    *os << c.name << ": " << (c.expected ? "learns" : "does not learn");
}

class LearnGateDecision : public ::testing::TestWithParam<GateCase> {};

TEST_P(LearnGateDecision, FollowsTheChecksInOrder) {
    const GateCase& c = GetParam();
    EXPECT_EQ(LearnGate::shouldLearn(c.current, c.last, c.hasExistingLayout, c.activity), c.expected)
        << c.name;
}

const Fingerprint two{entry(10, 0), entry(20, 100)};

INSTANTIATE_TEST_SUITE_P(
    Ticks, LearnGateDecision,
    ::testing::Values(
        GateCase{"new desk, nothing moved", two, two, false, {}, true},
        GateCase{"new desk while a scene is active", two, std::nullopt, false, {true, false, false}, false},
        GateCase{"new desk while windows are moving", two, std::nullopt, false, {false, true, false}, false},
        GateCase{"new desk while stashed", two, std::nullopt, false, {false, false, true}, false},
        GateCase{"changed windows while stashed", two, Fingerprint{}, true, {false, false, true}, false},
        GateCase{"no fingerprint for this desk", two, std::nullopt, true, {}, true},
        GateCase{"nothing moved", two, two, true, {}, false},
        GateCase{"both empty", {}, Fingerprint{}, true, {}, false},
        GateCase{
            "a window moved by one point", Fingerprint{entry(10, 1), entry(20, 100)}, two, true, {}, true},
        GateCase{"a fraction of a point counts",
                 Fingerprint{entry(10, 0, 0.25), entry(20, 100)},
                 two,
                 true,
                 {},
                 true},
        GateCase{"another window raised", Fingerprint{entry(20, 100), entry(10, 0)}, two, true, {}, true},
        GateCase{"same frame, other owner", Fingerprint{entry(11, 0), entry(20, 100)}, two, true, {}, true},
        GateCase{"a window appeared",
                 Fingerprint{entry(10, 0), entry(20, 100), entry(30, 5)},
                 two,
                 true,
                 {},
                 true},
        GateCase{"a window closed", Fingerprint{entry(10, 0)}, two, true, {}, true}));

TEST(DeskActivityTest, TextFormListsTheThreeFlags) {
    EXPECT_EQ((DeskActivity{false, true, false}).description(),
              "DeskActivity(sceneIsActive: false, isInFlux: true, isStashed: false)");
    EXPECT_EQ((DeskActivity{true, false, true}).description(),
              "DeskActivity(sceneIsActive: true, isInFlux: false, isStashed: true)");
}

TEST(DeskActivityTest, CaptureRunsOnlyWhenLearningIsAllowed) {
    int captures = 0;
    auto capture = [&] {
        ++captures;
        WindowRecord record;
        record.bundleID = "com.apple.TextEdit";
        return std::vector<WindowRecord>{record};
    };
    EXPECT_FALSE((DeskActivity{false, false, true}).captureWindowsIfStable(capture).has_value());
    EXPECT_EQ(captures, 0);

    auto captured = DeskActivity{}.captureWindowsIfStable(capture);
    ASSERT_TRUE(captured.has_value());
    EXPECT_EQ(captured->size(), 1u);
    EXPECT_EQ(captures, 1);
}

}  // namespace
}  // namespace ordalux
