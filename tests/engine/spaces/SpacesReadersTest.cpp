#include <gtest/gtest.h>

#include <ostream>
#include "core/async/ManualMainLoop.h"
#include "engine/spaces/MissionControlCheck.h"
#include "engine/spaces/SkyLightSpaces.h"
#include "engine/spaces/SpacesReader.h"
#include "platform/sim/SimPreferenceDomains.h"
#include "platform/sim/SimPrivateSpaces.h"
#include "platform/sim/SimSpacesData.h"
#include "platform/sim/SimUrlOpener.h"
#include "support/SpacesTestSupport.h"

namespace ordalux {
namespace {

using Dict = PropertyList::Dictionary;
using Array = PropertyList::Array;
using SkyCall = SimPrivateSpacesCall::Kind;

const std::string spacesDomain = "com.apple.spaces";

struct SpacesFixture : ::testing::Test {
    ManualMainLoop loop;
    SimPreferenceDomains prefs{loop};
    SimPrivateSpaces privateSpaces{loop};
    SimUrlOpener urls{loop};
    SkyLightSpaces skyLight{privateSpaces};
    SpacesReader reader{prefs, skyLight};
};

const std::vector<SimDisplaySpaces> twoDisplays{{"D-A", {{"UA1", 1}, {"UA2", 2}}, 0},
                                                {"D-B", {{"UB1", 3}, {"UB2", 4}, {"UB3", 5}}, 2}};
const std::vector<SpaceInfo> twoDisplaysSpaces{{"D-A", 1, "UA1", 1, true},
                                               {"D-A", 2, "UA2", 2, false},
                                               {"D-B", 1, "UB1", 3, false},
                                               {"D-B", 2, "UB2", 4, false},
                                               {"D-B", 3, "UB3", 5, true}};

using SkyLightSpacesTest = SpacesFixture;

TEST_F(SkyLightSpacesTest, BindsOnceAndReadsTheLiveSpaces) {
    privateSpaces.setManagedDisplaySpaces(SimSpacesData::monitors(twoDisplays));
    EXPECT_EQ(skyLight.liveSpaces(), twoDisplaysSpaces);
    privateSpaces.setManagedDisplaySpaces(SimSpacesData::monitors({{"D-A", {{"UA1", 1}, {"UA2", 2}}, 1}}));
    EXPECT_EQ(skyLight.liveSpaces(),
              (std::vector<SpaceInfo>{{"D-A", 1, "UA1", 1, false}, {"D-A", 2, "UA2", 2, true}}));

    EXPECT_EQ(privateSpaces.count(SkyCall::open), 1u);
    EXPECT_EQ(privateSpaces.count(SkyCall::lookUp), 2u);
    EXPECT_EQ(privateSpaces.count(SkyCall::copyManagedDisplaySpaces), 2u);
    EXPECT_EQ(privateSpaces.journal().front(),
              (SimPrivateSpacesCall{Duration{0}, SkyCall::open,
                                    "/System/Library/PrivateFrameworks/SkyLight.framework/SkyLight", 2}));
}

struct MissingCase {
    std::string name;
    SimPrivateSpaces::Availability availability;
    std::size_t lookUps;
};

void PrintTo(const MissingCase& c, std::ostream* os) {
    *os << "SkyLight missing its " << c.name << ", looked up " << c.lookUps << " times";
}

class SkyLightMissing : public ::testing::TestWithParam<MissingCase> {};

TEST_P(SkyLightMissing, EmptyOnEveryCallAndNeverRetried) {
    ManualMainLoop loop;
    SimPreferenceDomains prefs(loop);
    SimPrivateSpaces privateSpaces(loop);
    privateSpaces.setAvailability(GetParam().availability);
    privateSpaces.setManagedDisplaySpaces(SimSpacesData::monitors(twoDisplays));
    prefs.store(spacesDomain, "SpacesDisplayConfiguration",
                SimSpacesData::configuration({{"Main", {{"P1", 1}}, 0}}));
    SkyLightSpaces skyLight(privateSpaces);
    SpacesReader reader(prefs, skyLight);

    EXPECT_TRUE(skyLight.liveSpaces().empty());
    EXPECT_TRUE(skyLight.liveSpaces().empty());
    // The preferences stand in for the window server.
    EXPECT_EQ(reader.liveSpacesNow(), (std::vector<SpaceInfo>{{"Main", 1, "P1", 1, true}}));
    EXPECT_EQ(privateSpaces.count(SkyCall::open), 1u);
    EXPECT_EQ(privateSpaces.count(SkyCall::lookUp), GetParam().lookUps);
    EXPECT_EQ(privateSpaces.count(SkyCall::mainConnectionID), 0u);
    EXPECT_EQ(privateSpaces.count(SkyCall::copyManagedDisplaySpaces), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, SkyLightMissing,
                         ::testing::Values(MissingCase{"Framework", {false, true, true}, 0},
                                           MissingCase{"MainConnection", {true, false, true}, 2},
                                           MissingCase{"CopySpaces", {true, true, false}, 2}),
                         [](const auto& info) { return info.param.name; });

struct AnswerCase {
    std::string name;
    std::optional<PropertyList> answer;
    std::vector<SpaceInfo> expected;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << "managed Spaces answer \"" << c.name << "\" giving " << c.expected.size() << " Spaces";
}

class SkyLightAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(SkyLightAnswer, AcceptsOnlyAListOfTextKeyedDictionaries) {
    ManualMainLoop loop;
    SimPrivateSpaces privateSpaces(loop);
    privateSpaces.setManagedDisplaySpaces(GetParam().answer);
    SkyLightSpaces skyLight(privateSpaces);
    EXPECT_EQ(skyLight.liveSpaces(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SkyLightAnswer,
    ::testing::Values(AnswerCase{"Nothing", std::nullopt, {}}, AnswerCase{"EmptyList", Array{}, {}},
                      AnswerCase{"NotAList", SimSpacesData::monitor({"D-A", {{"U1", 1}}, 0}), {}},
                      // One bad element spoils the whole answer.
                      AnswerCase{"AnElementNotADictionary",
                                 Array{SimSpacesData::monitor({"D-A", {{"U1", 1}}, 0}), "x"},
                                 {}},
                      AnswerCase{"AMonitorWithOtherKeys",
                                 Array{SimSpacesData::monitor({"D-A", {{"U1", 1}}, 0}),
                                       Dict::withEntries({{PropertyList(0), "x"}})},
                                 {}},
                      AnswerCase{"BadMonitorsSkipped",
                                 Array{Dict{}, Dict{{"Spaces", "none"}},
                                       SimSpacesData::monitor({std::nullopt, {{"U1", 1}}, 0})},
                                 {{"?", 1, "U1", 1, true}}}),
    [](const auto& info) { return info.param.name; });

using SpacesReaderTest = SpacesFixture;

struct StoredBindingsCase {
    std::string name;
    std::optional<PropertyList> stored;
    Bindings expected;
};

void PrintTo(const StoredBindingsCase& c, std::ostream* os) {
    *os << "stored bindings \"" << c.name << "\" read as " << c.expected.size() << " bindings";
}

class ReaderBindings : public ::testing::TestWithParam<StoredBindingsCase> {};

TEST_P(ReaderBindings, ReadsNormalisedOrEmpty) {
    ManualMainLoop loop;
    SimPreferenceDomains prefs(loop);
    SimPrivateSpaces privateSpaces(loop);
    SkyLightSpaces skyLight(privateSpaces);
    prefs.store(spacesDomain, "app-bindings", GetParam().stored);
    EXPECT_EQ(SpacesReader(prefs, skyLight).bindings(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReaderBindings,
    ::testing::Values(
        StoredBindingsCase{"Normalised", Dict{{"Com.Apple.Safari", "U1"}, {"com.x", "U2"}},
                           Bindings{{"com.apple.safari", "U1"}, {"com.x", "U2"}}},
        StoredBindingsCase{"ClashFirstReadWins", Dict{{"com.x", "U2"}, {"COM.X", "U1"}},
                           Bindings{{"com.x", "U2"}}},
        StoredBindingsCase{"Missing", std::nullopt, {}}, StoredBindingsCase{"EmptyDictionary", Dict{}, {}},
        StoredBindingsCase{"AValueNotText", Dict{{"com.x", "U2"}, {"com.y", 3}}, {}},
        StoredBindingsCase{
            "AKeyNotText", Dict::withEntries({{"com.x", "U2"}, {PropertyList(true), "U3"}}), {}},
        StoredBindingsCase{"AList", Array{"com.x", "U2"}, {}}, StoredBindingsCase{"AnInteger", 7, {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(SpacesReaderTest, BindingsAreSynchronisedBeforeEveryRead) {
    prefs.store(spacesDomain, "app-bindings", Dict{{"com.a", "U1"}});
    EXPECT_EQ(reader.bindings(), (Bindings{{"com.a", "U1"}}));
    prefs.store(spacesDomain, "app-bindings", Dict{{"com.a", "U2"}});
    EXPECT_EQ(reader.bindings(), (Bindings{{"com.a", "U2"}}));

    using Kind = SimPreferenceCall::Kind;
    ASSERT_EQ(prefs.journal().size(), 4u);
    for (std::size_t i = 0; i < 4; i += 2) {
        EXPECT_EQ(prefs.journal()[i].kind, Kind::synchronize);
        EXPECT_EQ(prefs.journal()[i].domain, spacesDomain);
        EXPECT_EQ(prefs.journal()[i + 1].kind, Kind::copyValue);
        EXPECT_EQ(prefs.journal()[i + 1].key, "app-bindings");
    }
}

TEST_F(SpacesReaderTest, LiveSpacesComeFromThePreferencesWithoutSynchronising) {
    prefs.store(spacesDomain, "SpacesDisplayConfiguration", SimSpacesData::configuration(twoDisplays));
    EXPECT_EQ(reader.liveSpaces(), twoDisplaysSpaces);
    // Changed by the system since: the next read shows it, still without synchronising.
    prefs.store(spacesDomain, "SpacesDisplayConfiguration",
                SimSpacesData::configuration({{"Main", {{"P1", 1}}, 0}}));
    EXPECT_EQ(reader.liveSpaces(), (std::vector<SpaceInfo>{{"Main", 1, "P1", 1, true}}));
    EXPECT_EQ(prefs.readCount(spacesDomain, "SpacesDisplayConfiguration"), 2u);
    EXPECT_EQ(prefs.synchronizeCount(spacesDomain), 0u);
}

struct ConfigurationCase {
    std::string name;
    std::optional<PropertyList> stored;
    std::vector<SpaceInfo> expected;
};

void PrintTo(const ConfigurationCase& c, std::ostream* os) {
    *os << "stored configuration \"" << c.name << "\" read as " << c.expected.size() << " Spaces";
}

class ReaderLiveSpaces : public ::testing::TestWithParam<ConfigurationCase> {};

TEST_P(ReaderLiveSpaces, EmptyOnAnyProblem) {
    ManualMainLoop loop;
    SimPreferenceDomains prefs(loop);
    SimPrivateSpaces privateSpaces(loop);
    SkyLightSpaces skyLight(privateSpaces);
    prefs.store(spacesDomain, "SpacesDisplayConfiguration", GetParam().stored);
    EXPECT_EQ(SpacesReader(prefs, skyLight).liveSpaces(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReaderLiveSpaces,
    ::testing::Values(ConfigurationCase{"Reads",
                                        SimSpacesData::configuration({{"Main", {{"P1", 1}, {"P2", 2}}, 1}}),
                                        {{"Main", 1, "P1", 1, false}, {"Main", 2, "P2", 2, true}}},
                      ConfigurationCase{"Missing", std::nullopt, {}},
                      ConfigurationCase{"NotADictionary", "configuration", {}},
                      ConfigurationCase{"OtherKeys", Dict::withEntries({{PropertyList(1), 1}}), {}},
                      ConfigurationCase{"NoManagementData", Dict{{"Other", 1}}, {}},
                      ConfigurationCase{"EmptyManagementData", Dict{{"Management Data", Dict{}}}, {}},
                      ConfigurationCase{
                          "MonitorsMistyped", Dict{{"Management Data", Dict{{"Monitors", 3}}}}, {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(SpacesReaderTest, LiveSpacesNowPrefersTheWindowServer) {
    privateSpaces.setManagedDisplaySpaces(SimSpacesData::monitors(twoDisplays));
    prefs.store(spacesDomain, "SpacesDisplayConfiguration",
                SimSpacesData::configuration({{"Main", {{"P1", 1}}, 0}}));
    EXPECT_EQ(reader.liveSpacesNow(), twoDisplaysSpaces);
    EXPECT_EQ(prefs.readCount(spacesDomain, "SpacesDisplayConfiguration"), 0u);

    privateSpaces.setManagedDisplaySpaces(PropertyList(Array{}));
    EXPECT_EQ(reader.liveSpacesNow(), (std::vector<SpaceInfo>{{"Main", 1, "P1", 1, true}}));
}

struct SpansCase {
    std::string name;
    std::optional<PropertyList> stored;
    bool expected;
};

void PrintTo(const SpansCase& c, std::ostream* os) {
    *os << "stored spans-displays \"" << c.name << "\" means separate Spaces " << (c.expected ? "on" : "off");
}

class SeparateSpaces : public ::testing::TestWithParam<SpansCase> {};

TEST_P(SeparateSpaces, IsTheOppositeOfSpansDisplays) {
    ManualMainLoop loop;
    SimPreferenceDomains prefs(loop);
    SimUrlOpener urls(loop);
    prefs.store(spacesDomain, "spans-displays", GetParam().stored);
    EXPECT_EQ(MissionControlCheck(prefs, urls).separateSpacesEnabled(), GetParam().expected);
    EXPECT_EQ(prefs.synchronizeCount(spacesDomain), 0u);
}

// Every answer is read afresh, without synchronising: a setting changed by the system after the
// first read shows at the next one, also when this process had read the domain before.
TEST_F(SpacesReaderTest, SeparateSpacesFollowsTheSettingBetweenTwoReads) {
    MissionControlCheck check(prefs, urls);
    prefs.store(spacesDomain, "spans-displays", true);
    (void)prefs.copyValue("spans-displays", spacesDomain);  // this process has read the domain
    EXPECT_EQ(check.separateSpacesEnabled(), false);
    prefs.store(spacesDomain, "spans-displays", false);
    EXPECT_EQ(check.separateSpacesEnabled(), true);
    prefs.store(spacesDomain, "spans-displays", std::nullopt);
    EXPECT_EQ(check.separateSpacesEnabled(), true);
    prefs.store(spacesDomain, "spans-displays", true);
    EXPECT_EQ(check.separateSpacesEnabled(), false);
    EXPECT_EQ(prefs.readCount(spacesDomain, "spans-displays"), 5u);
    EXPECT_EQ(prefs.synchronizeCount(spacesDomain), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, SeparateSpaces,
                         ::testing::Values(SpansCase{"SpansTrue", true, false},
                                           SpansCase{"SpansFalse", false, true},
                                           SpansCase{"Missing", std::nullopt, true},
                                           SpansCase{"Text", "true", true}, SpansCase{"IntegerOne", 1, true},
                                           SpansCase{"Dictionary", Dict{{"spans", true}}, true}),
                         [](const auto& info) { return info.param.name; });

TEST_F(SpacesReaderTest, OpenSettingsOpensTheDesktopAndDockPaneWhateverTheAnswer) {
    MissionControlCheck check(prefs, urls);
    urls.setAccepts(false);
    check.openSettings();
    ASSERT_EQ(urls.opened().size(), 1u);
    EXPECT_EQ(urls.opened()[0].url, "x-apple.systempreferences:com.apple.Desktop-Settings.extension");
}

}  // namespace
}  // namespace ordalux
