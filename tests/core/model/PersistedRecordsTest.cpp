#include <gtest/gtest.h>

#include "core/base/OrdaluxJSON.h"
#include "core/model/AppRule.h"
#include "core/model/HotKeyCombo.h"
#include "core/model/Layout.h"
#include "core/model/PresetGutter.h"
#include "core/model/SceneRecord.h"
#include "core/model/UsageData.h"
#include "support/PersistTestSupport.h"

namespace ordalux {
namespace {

using namespace persisttest;

TEST(HotKeyComboTest, DisplayStringPutsModifiersInFixedOrderBeforeTheKey) {
    struct Case {
        std::uint32_t keyCode, modifiers;
        const char* text;
    };
    const Case cases[] = {
        {1, 0x300, "⇧⌘S"},     {49, 0x1800, "⌃⌥Space"},
        {10, 0x100, "⌘?"},     {0, 0, "A"},
        {53, 0x1B00, "⌃⌥⇧⌘⎋"}, {22, 0, "6"},
        {23, 0x4000, "5"},     {52, 0, "?"},
        {39, 0, "'"},          {42, 0x200, "⇧\\"},
        {50, 0, "`"},          {36, 0x1000, "⌃↩"},
        {48, 0, "⇥"},          {51, 0x800, "⌥⌫"},
    };
    for (const auto& c : cases)
        EXPECT_EQ((HotKeyCombo{c.keyCode, c.modifiers}.displayString()), c.text) << c.keyCode;
    EXPECT_EQ(HotKeyCombo::keyNames().size(), 52u);
    // The whole table in key-code order; 10 and 52 have no row.
    std::string table;
    for (const auto& [code, name] : HotKeyCombo::keyNames()) table += name + " ";
    EXPECT_EQ(
        table,
        "A S D F H G Z X C V B Q W E R Y T 1 2 3 4 6 5 = 9 7 - 8 0 ] O U [ I P ↩ L J ' K ; \\ , / N M . "
        "⇥ Space ` ⌫ ⎋ ");
    EXPECT_EQ(std::hash<HotKeyCombo>{}(HotKeyCombo{1, 0x100}),
              std::hash<HotKeyCombo>{}(HotKeyCombo{1, 0x100}));
    EXPECT_NE(std::hash<HotKeyCombo>{}(HotKeyCombo{1, 0x100}),
              std::hash<HotKeyCombo>{}(HotKeyCombo{0x100, 1}));
}

TEST(PresetGutterTest, RawTextsPointsAndOrder) {
    EXPECT_EQ(allPresetGutters, (std::array{PresetGutter::none, PresetGutter::minimal, PresetGutter::big}));
    EXPECT_EQ(toString(PresetGutter::minimal), "minimal");
    EXPECT_EQ(points(PresetGutter::none), 0.0);
    EXPECT_EQ(points(PresetGutter::minimal), 8.0);
    EXPECT_EQ(points(PresetGutter::big), 24.0);
    for (PresetGutter gutter : allPresetGutters) EXPECT_EQ(presetGutterFromString(toString(gutter)), gutter);
    EXPECT_FALSE(presetGutterFromString("Minimal"));
    EXPECT_FALSE(presetGutterFromString(""));
}

TEST(PersistedRecordEquality, TextIsCanonicalRectanglesExactOptionalsDistinct) {
    WindowRecord composed = sampleWindow("com.example.cafe", 0);
    composed.title = "Caf\u00E9";
    WindowRecord decomposed = composed;
    decomposed.title = "Cafe\u0301";
    EXPECT_EQ(composed, decomposed);

    WindowRecord moved = composed;
    moved.frame.origin.x += 1e-9;
    EXPECT_NE(composed, moved);

    WindowRecord stamped = composed;
    stamped.cellDisplayIndex = 0;
    EXPECT_NE(composed, stamped);

    SceneRecord a = sampleScene("Focus");
    SceneRecord b = a;
    a.desktopAssignments = {{"com.example.caf\u00E9", "S1"}};
    b.desktopAssignments = {{"com.example.cafe\u0301", "S1"}};
    EXPECT_EQ(a, b);
    b.desktopAssignments = {{"com.example.cafe\u0301", "S2"}};
    EXPECT_NE(a, b);
    b = a;
    b.wallpaperPath = "";
    EXPECT_NE(a, b);  // absent is not an empty path

    UsageData usage{{"c1"}, dateFromUnixSeconds(0), 1, 2, 3, 4, 5};
    UsageData other = usage;
    other.undoUses = 0;
    EXPECT_NE(usage, other);
}

TEST(PersistedRecordCoding, EveryRecordSurvivesARoundTripByteForByte) {
    SceneRecord scene = sampleScene("Deep Work");
    scene.hidesOtherApps = true;
    scene.wallpaperPath = "/Users/me/Pictures/a.jpg";
    scene.hotKey = HotKeyCombo{17, 0x1100};
    scene.gutter = PresetGutter::big;
    scene.desktopAssignments = {{"com.b", "S-2"}, {"com.a", "S-1"}, {"org/x", "S-3"}};
    scene.layout.windows[0].unitCell = Rect::make(0, 0, 0.5, 1);
    scene.layout.windows[0].cellDisplayIndex = 1;
    SceneFile scenes{{{"c1", scene.id.uuidString()}}, {scene, sampleScene("Plain")}};
    LayoutFile layouts{{{"x", "y"}}, {sampleLayout("c1", "Office"), sampleLayout("c2")}};
    std::vector<AppRule> rules{{"com.a", true, false}, {"com.b", false, true}};
    UsageData usage{{"c1", "c2"}, dateFromUnixSeconds(1738310709), 9223372036854775807, 2, 3, 0, 40};

    auto roundTrip = [](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        const std::string first = OrdaluxJSON::encoder().encode(value);
        const T back = OrdaluxJSON::decoder().decode<T>(first);
        EXPECT_TRUE(back == value);
        EXPECT_EQ(OrdaluxJSON::encoder().encode(back), first);
        return first;
    };
    const std::string scenesText = roundTrip(scenes);
    roundTrip(layouts);
    roundTrip(rules);
    roundTrip(usage);

    EXPECT_NE(scenesText.find(R"("wallpaperPath": "\/Users\/me\/Pictures\/a.jpg")"), std::string::npos);
    EXPECT_LT(scenesText.find("\"com.a\""), scenesText.find("\"com.b\""));
    EXPECT_NE(scenesText.find(R"("org\/x": "S-3")"), std::string::npos);  // keys are escaped too
    EXPECT_NE(scenesText.find("\"" + scene.id.uuidString() + "\""), std::string::npos);
    EXPECT_NE(scenesText.find(R"("createdAt": "2025-01-31T05:06:40Z")"), std::string::npos);
}

TEST(PersistedRecordCoding, OldScenesReadWithDefaultsAndGainTheNewKeysOnWrite) {
    const std::string id = "e621e1f8-c36c-495a-93fc-0c247a3e6e5f";
    const std::string layout = OrdaluxJSON::encoder().encode(sampleLayout("c1"));
    const std::string json =
        R"({"id":")" + id + R"(","configID":"c1","name":"Old","createdAt":"2024-05-01T10:00:00Z",)" +
        R"("opensMissingApps":false,"wallpaperPath":null,"hotKey":null,"future":1,"layout":)" + layout + "}";
    const SceneRecord scene = OrdaluxJSON::decoder().decode<SceneRecord>(json);
    EXPECT_EQ(scene.id.uuidString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_FALSE(scene.hidesOtherApps);
    EXPECT_FALSE(scene.closesOtherApps);
    EXPECT_FALSE(scene.wallpaperPath);
    EXPECT_FALSE(scene.hotKey);
    EXPECT_EQ(scene.gutter, PresetGutter::minimal);
    EXPECT_TRUE(scene.desktopAssignments.empty());

    const Json written = Json::parse(OrdaluxJSON::encoder().encode(scene));
    std::vector<std::string> keys;
    for (const auto& item : written.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"closesOtherApps", "configID", "createdAt",
                                              "desktopAssignments", "gutter", "hidesOtherApps", "id",
                                              "layout", "name", "opensMissingApps"}));
    EXPECT_EQ(written["id"], "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(written["desktopAssignments"], Json::object());

    // A time with a fraction comes back without it, so the record is no longer equal.
    SceneRecord fresh = sampleScene("Fresh");
    fresh.createdAt += std::chrono::milliseconds(900);
    const SceneRecord back = OrdaluxJSON::decoder().decode<SceneRecord>(OrdaluxJSON::encoder().encode(fresh));
    EXPECT_NE(back, fresh);
    EXPECT_EQ(back.createdAt, fresh.createdAt - std::chrono::milliseconds(900));
}

TEST(UuidTest, ParsesAnyCaseWritesUpperCaseAndGeneratesVersionFour) {
    auto id = Uuid::fromString("e621e1f8-C36C-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(id);
    EXPECT_EQ(id->uuidString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    for (const char* bad : {"", "e621e1f8c36c495a93fc0c247a3e6e5f", "{e621e1f8-c36c-495a-93fc-0c247a3e6e5f}",
                            "e621e1f8-c36c-495a-93fc-0c247a3e6e5g", "e621e1f8-c36c-495a-93fc0-c247a3e6e5f"})
        EXPECT_FALSE(Uuid::fromString(bad)) << bad;

    std::mt19937_64 engine(42);
    const Uuid seeded = Uuid::random(engine);
    std::mt19937_64 again(42);
    EXPECT_EQ(Uuid::random(again), seeded);
    EXPECT_EQ(seeded.uuidString()[14], '4');
    EXPECT_NE(Uuid::random(), Uuid::random());
    // The system's random source, shaped as version 4 of the standard variant.
    const std::string drawn = Uuid::random().uuidString();
    EXPECT_EQ(drawn[14], '4') << drawn;
    EXPECT_NE(std::string("89AB").find(drawn[19]), std::string::npos) << drawn;
    EXPECT_EQ(Uuid::fromString(drawn)->uuidString(), drawn);

    Uuid::setGenerator([] { return Uuid::Bytes{}; });
    EXPECT_EQ(Uuid::random().uuidString(), "00000000-0000-4000-8000-000000000000");
    Uuid::setGenerator(nullptr);
    EXPECT_NE(Uuid::random().uuidString(), "00000000-0000-4000-8000-000000000000");
}

}  // namespace
}  // namespace ordalux
