#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/base/OrdaluxJSON.h"
#include "core/model/CompanionPayload.h"
#include "core/model/SceneFixture.h"

namespace ordalux {
namespace {

WindowRecord window(const std::string& bundleID, const std::string& title,
                    Rect frame = Rect::make(0, 25, 800, 600)) {
    WindowRecord r;
    r.appName = "App";
    r.bundleID = bundleID;
    r.title = title;
    r.displayUUID = "D1";
    r.frame = frame;
    return r;
}

std::vector<CompanionPayload::Placement> threePlacements() {
    return {{window("com.a", "one", Rect::make(0, 0, 100, 100)), std::nullopt},
            {window("com.a", "two", Rect::make(10, 10, 200, 200)), Size{50, 60}},
            {window("com.a", "three", Rect::make(20, 20, 300, 300)), std::nullopt}};
}

std::vector<std::string> titles(const std::vector<WindowRecord>& records) {
    std::vector<std::string> out;
    for (const auto& r : records) out.push_back(r.title);
    return out;
}

TEST(CompanionPayloadTest, FramesForLiveWindowsAndTheRestLeftOver) {
    auto two = CompanionPayload::build("TextEdit", threePlacements(), 2);
    ASSERT_TRUE(two.payload.has_value());
    EXPECT_EQ(two.payload->frames,
              (std::vector<CompanionPayload::Frame>{{0, 0, 100, 100}, {10, 10, 50, 60}}));
    EXPECT_EQ(titles(two.overflow), std::vector<std::string>{"three"});

    auto five = CompanionPayload::build("TextEdit", threePlacements(), 5);
    ASSERT_TRUE(five.payload.has_value());
    EXPECT_EQ(five.payload->frames.size(), 3u);
    EXPECT_TRUE(five.overflow.empty());

    for (std::int64_t none : {0, -1}) {
        auto result = CompanionPayload::build("TextEdit", threePlacements(), none);
        EXPECT_FALSE(result.payload.has_value());
        EXPECT_EQ(titles(result.overflow), (std::vector<std::string>{"one", "two", "three"}));
    }

    auto empty = CompanionPayload::build("TextEdit", {}, 3);
    ASSERT_TRUE(empty.payload.has_value());
    EXPECT_TRUE(empty.payload->frames.empty());
}

TEST(CompanionPayloadTest, FramesRoundHalfAwayFromZeroWithSizesAsExtents) {
    EXPECT_EQ(CompanionPayload::Frame::from(Rect::make(10.5, 20.4, 800.6, 600.5)),
              (CompanionPayload::Frame{11, 20, 801, 601}));
    EXPECT_EQ(CompanionPayload::Frame::from(Rect::make(-2.5, 2.5, -400.5, -0.4)),
              (CompanionPayload::Frame{-3, 3, 401, 0}));

    auto result = CompanionPayload::build(
        "TextEdit", {{window("com.a", "t", Rect::make(10.5, 20.4, 800.6, 600.5)), Size{400, 300}}}, 1);
    EXPECT_EQ(result.payload->frames, (std::vector<CompanionPayload::Frame>{{11, 20, 400, 300}}));
}

// A rectangle that no integer can hold is never converted; its window is left over instead.
TEST(CompanionPayloadTest, UnrepresentableRectanglesAreLeftOver) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (Rect bad : {Rect::make(nan, 0, 10, 10), Rect::make(0, 0, inf, 10), Rect::make(0, -1e19, 10, 10),
                     Rect::make(9.3e18, 0, 10, 10)}) {
        EXPECT_FALSE(CompanionPayload::Frame::from(bad).has_value());
    }
    auto placements = threePlacements();
    placements[0].record.frame.origin.x = nan;
    auto result = CompanionPayload::build("TextEdit", placements, 2);
    EXPECT_EQ(result.payload->frames, (std::vector<CompanionPayload::Frame>{{10, 10, 50, 60}}));
    EXPECT_EQ(titles(result.overflow), (std::vector<std::string>{"one", "three"}));
}

TEST(CompanionPayloadTest, JsonIsCompactSortedAndEscapesSlashes) {
    CompanionPayload payload{"TextEdit", {{0, 25, 800, 600}}};
    EXPECT_EQ(payload.jsonString(), R"({"app":"TextEdit","frames":[{"h":600,"w":800,"x":0,"y":25}]})");

    CompanionPayload slashed{"Tools/Édit", {}};
    EXPECT_EQ(slashed.jsonString(), R"({"app":"Tools\/Édit","frames":[]})");

    CompanionPayload broken{std::string("bad\xFF"), {}};
    EXPECT_FALSE(broken.jsonString().has_value());
}

TEST(CompanionPayloadTest, DecodesWhatItEncodesAndRequiresEveryKey) {
    CompanionPayload payload{"Tools/Edit", {{-3, 25, 800, 600}, {1, 2, 3, 4}}};
    EXPECT_EQ(OrdaluxJSON::decoder().decode<CompanionPayload>(*payload.jsonString()), payload);

    for (const char* bad : {R"({"frames":[]})", R"({"app":"A","frames":[{"x":1,"y":2,"w":3}]})",
                            R"({"app":"A","frames":[{"x":1.5,"y":2,"w":3,"h":4}]})",
                            R"({"app":"A","frames":[{"x":1e30,"y":2,"w":3,"h":4}]})"}) {
        EXPECT_THROW(OrdaluxJSON::decoder().decode<CompanionPayload>(bad), DecodingError) << bad;
    }
}

TEST(SceneFixtureTest, KeepsOnlyWindowsOfTheSixApplicationsExactly) {
    const std::vector<DisplayInfo> displays(1);
    const Uuid id = Uuid::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F").value();
    const Date now = dateFromUnixSeconds(1738310709);

    auto scene = SceneFixture::make(
        "cfg", "Home", displays,
        {window("com.apple.TextEdit", "notes"), window("com.other.App", "x"),
         window("com.apple.Calculator", "wrong case"), window("com.apple.calculator", "calc")},
        id, now);
    ASSERT_TRUE(scene.has_value());
    EXPECT_EQ(titles(scene->layout.windows), (std::vector<std::string>{"notes", "calc"}));
    EXPECT_EQ(scene->id, id);
    EXPECT_EQ(scene->configID, "cfg");
    EXPECT_EQ(scene->name, "Debug fixture");
    EXPECT_EQ(scene->createdAt, now);
    EXPECT_FALSE(scene->opensMissingApps || scene->hidesOtherApps || scene->closesOtherApps);
    EXPECT_FALSE(scene->wallpaperPath.has_value() || scene->hotKey.has_value());
    EXPECT_EQ(scene->gutter, PresetGutter::minimal);
    EXPECT_TRUE(scene->desktopAssignments.empty());
    EXPECT_EQ(scene->layout.configID, "cfg");
    EXPECT_EQ(scene->layout.name, "Home");
    EXPECT_EQ(scene->layout.layoutName, "Debug fixture");
    EXPECT_EQ(scene->layout.savedAt, now);
    EXPECT_EQ(scene->layout.displays, displays);

    EXPECT_FALSE(SceneFixture::make("cfg", "Home", displays,
                                    {window("com.other.App", "x"), window("com.apple.Calculator", "y")}, id,
                                    now)
                     .has_value());
}

}  // namespace
}  // namespace ordalux
