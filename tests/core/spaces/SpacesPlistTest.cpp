#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "core/spaces/PropertyList.h"
#include "core/spaces/SpacesPlist.h"
#include "support/SpacesTestSupport.h"

namespace ordalux {
namespace {

using Dict = PropertyList::Dictionary;
using Array = PropertyList::Array;

Dict space(const std::string& uuid, std::int64_t id) {
    return {{"uuid", uuid}, {"ManagedSpaceID", id}, {"id64", id}};
}

Dict monitor(PropertyList displayID, Array spaces, std::optional<Dict> current = std::nullopt) {
    Dict m{{"Display Identifier", std::move(displayID)}, {"Spaces", std::move(spaces)}};
    if (current) m.set("Current Space", *current);
    return m;
}

TEST(PropertyList, BooleanIntegerAndRealAreDistinctKinds) {
    const PropertyList yes = true;
    const PropertyList one = 1;
    const PropertyList oneReal = 1.0;
    EXPECT_EQ(yes.kind(), PropertyList::Kind::boolean);
    EXPECT_EQ(one.kind(), PropertyList::Kind::integer);
    EXPECT_EQ(oneReal.kind(), PropertyList::Kind::real);
    EXPECT_EQ(yes.integer(), std::nullopt);
    EXPECT_EQ(one.boolean(), std::nullopt);
    EXPECT_EQ(oneReal.integer(), std::nullopt);
    EXPECT_EQ(one.real(), std::nullopt);
    EXPECT_NE(yes, one);
    EXPECT_NE(one, oneReal);
    EXPECT_EQ(PropertyList("x").kind(), PropertyList::Kind::text);  // not a Boolean
    EXPECT_EQ(PropertyList(PropertyList::Data{1, 2}).data()->size(), 2u);
}

TEST(PropertyList, DictionaryKeepsReadingOrderAndMayHaveOtherKeys) {
    Dict d{{"b", 1}, {"a", 2}, {"b", 3}};
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d.entries()[0].first, PropertyList("b"));
    EXPECT_EQ(*d.find("b"), PropertyList(3));
    EXPECT_TRUE(d.isKeyedByText());

    d.set(PropertyList(5), "five");
    EXPECT_FALSE(d.isKeyedByText());
    EXPECT_EQ(d.find("5"), nullptr);  // an integer key is not the text "5"
    const PropertyList value = d;
    EXPECT_NE(value.dictionary(), nullptr);
    EXPECT_EQ(value.textKeyedDictionary(), nullptr);
    EXPECT_NE(PropertyList(Dict{}).textKeyedDictionary(), nullptr);
}

struct MonitorsCase {
    std::string name;
    std::vector<Dict> monitors;
    std::vector<SpaceInfo> expected;
};

void PrintTo(const MonitorsCase& c, std::ostream* os) {
    *os << "monitors \"" << c.name << "\" read as " << c.expected.size() << " Spaces";
}

class LiveSpacesFromMonitors : public ::testing::TestWithParam<MonitorsCase> {};

TEST_P(LiveSpacesFromMonitors, Reads) {
    EXPECT_EQ(SpacesPlist::liveSpaces(GetParam().monitors), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LiveSpacesFromMonitors,
    ::testing::Values(
        MonitorsCase{"CurrentByUUID",
                     {monitor("D-A", {space("U1", 1), space("U2", 2)}, space("U2", 2))},
                     {{"D-A", 1, "U1", 1, false}, {"D-A", 2, "U2", 2, true}}},
        MonitorsCase{"MonitorsAndSpacesKeepTheirOrder",
                     {monitor("D-B", {space("B1", 9), space("B2", 3)}, space("B1", 9)),
                      monitor("Main", {space("A1", 1)}, space("A1", 1))},
                     {{"D-B", 1, "B1", 9, true}, {"D-B", 2, "B2", 3, false}, {"Main", 1, "A1", 1, true}}},
        // A skipped entry still takes its place in the numbering.
        MonitorsCase{"SpaceWithoutUUIDKeepsItsPlace",
                     {monitor("D-A", {space("U1", 1), Dict{{"id64", 2}}, space("U3", 3)})},
                     {{"D-A", 1, "U1", 1, false}, {"D-A", 3, "U3", 3, false}}},
        MonitorsCase{"EmptySpaceAndMistypedUUIDSkipped",
                     {monitor("D-A", {Dict{}, Dict{{"uuid", 42}, {"id64", 2}}, space("U3", 3)})},
                     {{"D-A", 3, "U3", 3, false}}},
        // The current UUID decides, whatever the identifiers say.
        MonitorsCase{"CurrentUUIDWinsOverIdentifier",
                     {monitor("D-A", {space("U1", 1), space("U2", 2), space("U1", 5)}, Dict{{"uuid", "U1"}, {"ManagedSpaceID", 2}})},
                     {{"D-A", 1, "U1", 1, true}, {"D-A", 2, "U2", 2, false}, {"D-A", 3, "U1", 5, true}}},
        MonitorsCase{"CurrentByNumberWithoutUUID",
                     {monitor("D-A", {space("U1", 1), space("U7", 7)}, Dict{{"ManagedSpaceID", 7}})},
                     {{"D-A", 1, "U1", 1, false}, {"D-A", 2, "U7", 7, true}}},
        MonitorsCase{"CurrentByNumberWhenItsUUIDIsMistyped",
                     {monitor("D-A", {space("U1", 1), space("U7", 7)}, Dict{{"uuid", 7}, {"id64", 7}})},
                     {{"D-A", 1, "U1", 1, false}, {"D-A", 2, "U7", 7, true}}},
        MonitorsCase{"CurrentWithNeitherUUIDNorNumber",
                     {monitor("D-A", {space("U1", 0)}, Dict{{"type", 0}})},
                     {{"D-A", 1, "U1", 0, false}}},
        MonitorsCase{"NoCurrentSpace", {monitor("D-A", {space("U1", 1)})}, {{"D-A", 1, "U1", 1, false}}},
        MonitorsCase{"CurrentSpaceNotADictionary",
                     {[] {
                         Dict m = monitor("D-A", {space("U1", 1)});
                         m.set("Current Space", "U1");
                         return m;
                     }()},
                     {{"D-A", 1, "U1", 1, false}}},
        MonitorsCase{"IdentifierFallsThroughToId64",
                     {monitor("D-A", {Dict{{"uuid", "U1"}, {"ManagedSpaceID", "4"}, {"id64", 5}},
                                      Dict{{"uuid", "U2"}, {"ManagedSpaceID", 4.0}, {"id64", 6}},
                                      Dict{{"uuid", "U3"}, {"ManagedSpaceID", true}, {"id64", 7}},
                                      Dict{{"uuid", "U4"}},
                                      Dict{{"uuid", "U5"}, {"id64", "8"}}})},
                     {{"D-A", 1, "U1", 5, false},
                      {"D-A", 2, "U2", 6, false},
                      {"D-A", 3, "U3", 7, false},
                      {"D-A", 4, "U4", 0, false},
                      {"D-A", 5, "U5", 0, false}}},
        MonitorsCase{"MissingOrMistypedDisplayIdentifier",
                     {Dict{{"Spaces", Array{space("U1", 1)}}}, monitor(3, {space("U2", 2)})},
                     {{"?", 1, "U1", 1, false}, {"?", 1, "U2", 2, false}}},
        MonitorsCase{"UnusableMonitorsSkipped",
                     {Dict{},
                      Dict{{"Display Identifier", "no-spaces"}},
                      monitor("empty", {}),
                      monitor("mixed", {space("X1", 1), "X2"}),
                      monitor("other-keys", {Dict::withEntries({{PropertyList(1), "uuid"}})}),
                      monitor("D-A", {space("U1", 1)})},
                     {{"D-A", 1, "U1", 1, false}}},
        MonitorsCase{"NoMonitors", {}, {}}),
    [](const auto& info) { return info.param.name; });

TEST(LiveSpacesFromMonitors, SpacesThatAreNotAListSkipTheMonitor) {
    Dict m{{"Display Identifier", "D-A"}, {"Spaces", space("U1", 1)}};
    EXPECT_TRUE(SpacesPlist::liveSpaces({m}).empty());
}

struct ConfigurationCase {
    std::string name;
    Dict configuration;
    SpacesResult expected;
};

void PrintTo(const ConfigurationCase& c, std::ostream* os) {
    *os << "Spaces configuration \"" << c.name << "\"";
}

class LiveSpacesFromConfiguration : public ::testing::TestWithParam<ConfigurationCase> {};

TEST_P(LiveSpacesFromConfiguration, Reads) {
    const SpacesResult result = SpacesPlist::liveSpacesFromConfiguration(GetParam().configuration);
    EXPECT_EQ(result, GetParam().expected);
}

const Array oneMonitor{monitor("D-A", {space("U1", 1)}, space("U1", 1))};
const SpacesResult missing = SpacesPlistError::missingManagementData;

INSTANTIATE_TEST_SUITE_P(
    Table, LiveSpacesFromConfiguration,
    ::testing::Values(
        ConfigurationCase{"Reads", Dict{{"Management Data", Dict{{"Monitors", oneMonitor}}}},
                          std::vector<SpaceInfo>{{"D-A", 1, "U1", 1, true}}},
        ConfigurationCase{"NoMonitorsIsNotAnError", Dict{{"Management Data", Dict{{"Monitors", Array{}}}}},
                          std::vector<SpaceInfo>{}},
        ConfigurationCase{"NoManagementData", Dict{{"Other", 1}}, missing},
        ConfigurationCase{"EmptyManagementData", Dict{{"Management Data", Dict{}}}, missing},
        ConfigurationCase{"ManagementDataNotADictionary", Dict{{"Management Data", Array{}}}, missing},
        ConfigurationCase{
            "ManagementDataOtherKeys",
            Dict{{"Management Data", Dict::withEntries({{"Monitors", oneMonitor}, {PropertyList(1), 2}})}},
            missing},
        ConfigurationCase{"NoMonitors", Dict{{"Management Data", Dict{{"Other", 1}}}}, missing},
        ConfigurationCase{"MonitorsNotAList", Dict{{"Management Data", Dict{{"Monitors", Dict{}}}}}, missing},
        ConfigurationCase{
            "MonitorNotADictionary",
            Dict{{"Management Data", Dict{{"Monitors", Array{monitor("D-A", {space("U1", 1)}), "x"}}}}},
            missing}),
    [](const auto& info) { return info.param.name; });

struct BindingsCase {
    std::string name;
    PropertyList value;
    std::optional<BindingEntries> expected;
};

void PrintTo(const BindingsCase& c, std::ostream* os) {
    *os << "binding entries \"" << c.name << "\" " << (c.expected ? "read" : "rejected");
}

class BindingEntriesTable : public ::testing::TestWithParam<BindingsCase> {};

TEST_P(BindingEntriesTable, Reads) {
    EXPECT_EQ(SpacesPlist::bindingEntries(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BindingEntriesTable,
    ::testing::Values(BindingsCase{"TextToText", Dict{{"com.b", "U2"}, {"com.a", "U1"}},
                                   BindingEntries{{"com.b", "U2"}, {"com.a", "U1"}}},
                      BindingsCase{"Empty", Dict{}, BindingEntries{}},
                      BindingsCase{"AValueNotText", Dict{{"com.a", "U1"}, {"com.b", 2}}, std::nullopt},
                      BindingsCase{"AKeyNotText",
                                   Dict::withEntries({{"com.a", "U1"}, {PropertyList(2), "U2"}}),
                                   std::nullopt},
                      BindingsCase{"NotADictionary", Array{"com.a", "U1"}, std::nullopt},
                      BindingsCase{"Text", "com.a", std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(NormalizedBindings, KeysLowerCasedFirstInReadingOrderWins) {
    EXPECT_EQ(SpacesPlist::normalizedBindings(BindingEntries{{"Com.Apple.Safari", "U1"}}),
              (Bindings{{"com.apple.safari", "U1"}}));
    EXPECT_EQ(
        SpacesPlist::normalizedBindings(BindingEntries{{"com.x", "U2"}, {"Com.X", "U1"}, {"com.y", "U3"}}),
        (Bindings{{"com.x", "U2"}, {"com.y", "U3"}}));
    EXPECT_EQ(SpacesPlist::normalizedBindings(BindingEntries{{"Com.X", "U1"}, {"com.x", "U2"}}),
              (Bindings{{"com.x", "U1"}}));
    // Full Unicode lower-casing, values untouched.
    EXPECT_EQ(SpacesPlist::normalizedBindings(BindingEntries{{"COM.ÉDITEUR", "Ü-1"}}),
              (Bindings{{"com.éditeur", "Ü-1"}}));
    // A map is walked in its own order, where capitals come first.
    EXPECT_EQ(SpacesPlist::normalizedBindings(Bindings{{"com.x", "U2"}, {"Com.X", "U1"}}),
              (Bindings{{"com.x", "U1"}}));
}

}  // namespace
}  // namespace ordalux
