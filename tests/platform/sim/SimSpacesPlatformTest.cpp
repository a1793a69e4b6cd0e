#include <gtest/gtest.h>

#include "core/async/ManualMainLoop.h"
#include "platform/sim/SimPreferenceDomains.h"
#include "platform/sim/SimPrivateSpaces.h"
#include "platform/sim/SimSpacesData.h"
#include "platform/sim/SimUrlOpener.h"

namespace ordalux {
namespace {

using Kind = SimPreferenceCall::Kind;

// As the system's preference service does, another program's write is served at the next read,
// whether the domain was synchronised before or not.
TEST(SimPreferenceDomains, AnotherProgramsWriteIsSeenAtTheNextReadSynchronisedOrNot) {
    ManualMainLoop loop;
    SimPreferenceDomains prefs(loop);
    prefs.store("com.apple.spaces", "spans-displays", true);

    EXPECT_EQ(prefs.copyValue("spans-displays", "com.apple.spaces"), PropertyList(true));
    prefs.store("com.apple.spaces", "spans-displays", false);
    prefs.store("com.apple.spaces", "app-bindings", PropertyList::Dictionary{{"com.a", "U1"}});
    EXPECT_EQ(prefs.copyValue("spans-displays", "com.apple.spaces"), PropertyList(false));
    EXPECT_EQ(prefs.copyValue("app-bindings", "com.apple.spaces"),
              PropertyList(PropertyList::Dictionary{{"com.a", "U1"}}));

    prefs.synchronize("com.apple.spaces");
    EXPECT_EQ(prefs.copyValue("spans-displays", "com.apple.spaces"), PropertyList(false));
    prefs.store("com.apple.spaces", "spans-displays", true);
    EXPECT_EQ(prefs.copyValue("spans-displays", "com.apple.spaces"), PropertyList(true));

    // Removing a key; another domain is read the same way.
    prefs.store("com.apple.spaces", "spans-displays", std::nullopt);
    prefs.store("com.apple.WindowManager", "GloballyEnabled", true);
    EXPECT_EQ(prefs.copyValue("GloballyEnabled", "com.apple.WindowManager"), PropertyList(true));
    EXPECT_EQ(prefs.copyValue("spans-displays", "com.apple.spaces"), std::nullopt);
    prefs.store("com.apple.WindowManager", "GloballyEnabled", false);
    EXPECT_EQ(prefs.copyValue("GloballyEnabled", "com.apple.WindowManager"), PropertyList(false));
    EXPECT_EQ(prefs.stored("com.apple.spaces", "spans-displays"), std::nullopt);

    // A write that falls due on the virtual clock is seen by the first read after it too.
    prefs.storeAfter(seconds(1.0), "com.apple.spaces", "spans-displays", false);
    EXPECT_EQ(prefs.copyValue("spans-displays", "com.apple.spaces"), std::nullopt);
    loop.sleepBlocking(seconds(1.0));
    EXPECT_EQ(prefs.copyValue("spans-displays", "com.apple.spaces"), PropertyList(false));
    EXPECT_EQ(prefs.synchronizeCount("com.apple.spaces"), 1u);
}

TEST(SimPreferenceDomains, TimedWritesLandOnTheVirtualClockAndCallsAreJournaled) {
    ManualMainLoop loop;
    SimPreferenceDomains prefs(loop);
    prefs.storeAfter(seconds(1.0), "com.apple.spaces", "app-bindings",
                     PropertyList::Dictionary{{"com.a", "U1"}});
    prefs.storeAfter(seconds(1.0), "com.apple.spaces", "app-bindings",
                     PropertyList::Dictionary{{"com.a", "U2"}});

    prefs.synchronize("com.apple.spaces");
    EXPECT_EQ(prefs.copyValue("app-bindings", "com.apple.spaces"), std::nullopt);
    loop.sleepBlocking(seconds(0.999999999));
    prefs.synchronize("com.apple.spaces");
    EXPECT_EQ(prefs.copyValue("app-bindings", "com.apple.spaces"), std::nullopt);
    loop.sleepBlocking(Duration{1});
    prefs.synchronize("com.apple.spaces");
    // Writes due at the same time land in the order they were made.
    EXPECT_EQ(prefs.copyValue("app-bindings", "com.apple.spaces"),
              PropertyList(PropertyList::Dictionary{{"com.a", "U2"}}));

    EXPECT_EQ(prefs.synchronizeCount("com.apple.spaces"), 3u);
    EXPECT_EQ(prefs.readCount("com.apple.spaces", "app-bindings"), 3u);
    ASSERT_EQ(prefs.journal().size(), 6u);
    EXPECT_EQ(prefs.journal()[4].kind, Kind::synchronize);
    EXPECT_EQ(prefs.journal()[4].time, seconds(1.0));
}

TEST(SimPrivateSpaces, AnswersOnlyForTheRealNamesAndCanLackEachPart) {
    ManualMainLoop loop;
    SimPrivateSpaces spaces(loop);
    spaces.setManagedDisplaySpaces(SimSpacesData::monitors({{"D-A", {{"U1", 1}}, 0}}));

    EXPECT_FALSE(spaces.open("/System/Library/PrivateFrameworks/Other.framework/Other", 2));
    EXPECT_FALSE(spaces.lookUpMainConnectionID("CGSMainConnectionID"));
    ASSERT_TRUE(spaces.open(SimPrivateSpaces::frameworkPath, 2));
    EXPECT_FALSE(spaces.lookUpMainConnectionID("CGSMainConnectionId"));
    auto connection = spaces.lookUpMainConnectionID("CGSMainConnectionID");
    auto copy = spaces.lookUpCopyManagedDisplaySpaces("CGSCopyManagedDisplaySpaces");
    ASSERT_TRUE(connection && copy);
    EXPECT_NE(copy(connection()), std::nullopt);
    EXPECT_EQ(copy(connection() + 1), std::nullopt);

    SimPrivateSpaces missing(loop);
    missing.setAvailability({.framework = true, .mainConnectionID = true, .copyManagedDisplaySpaces = false});
    ASSERT_TRUE(missing.open(SimPrivateSpaces::frameworkPath, 2));
    EXPECT_TRUE(missing.lookUpMainConnectionID("CGSMainConnectionID"));
    EXPECT_FALSE(missing.lookUpCopyManagedDisplaySpaces("CGSCopyManagedDisplaySpaces"));
    EXPECT_EQ(missing.count(SimPrivateSpacesCall::Kind::lookUp), 2u);
}

TEST(SimSpacesData, BuildsMonitorDictionaries) {
    const PropertyList::Dictionary monitor = SimSpacesData::monitor({"D-A", {{"U1", 4}, {"U2", 5}}, 1});
    EXPECT_EQ(*monitor.find("Display Identifier"), PropertyList("D-A"));
    EXPECT_EQ(monitor.find("Current Space")->dictionary()->find("uuid")->text() != nullptr, true);
    EXPECT_EQ(*monitor.find("Current Space")->dictionary()->find("ManagedSpaceID"), PropertyList(5));
    EXPECT_EQ(monitor.find("Spaces")->array()->size(), 2u);
    EXPECT_EQ(SimSpacesData::monitor({std::nullopt, {}, std::nullopt}).find("Display Identifier"), nullptr);
}

TEST(SimUrlOpener, RecordsAddressesWithTheirTime) {
    ManualMainLoop loop;
    SimUrlOpener urls(loop);
    loop.advance(seconds(2));
    EXPECT_TRUE(urls.open("x-apple.systempreferences:a"));
    urls.setAccepts(false);
    EXPECT_FALSE(urls.open("b"));
    EXPECT_EQ(urls.opened(), (std::vector<SimUrlOpener::Opened>{{seconds(2), "x-apple.systempreferences:a"},
                                                                {seconds(2), "b"}}));
}

}  // namespace
}  // namespace ordalux
