#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/automation/TriggerRecord.h"
#include "core/base/OrdaluxJSON.h"
#include "core/model/AppRule.h"
#include "core/model/UsageData.h"
#include "core/presets/PresetCatalog.h"
#include "core/presets/PresetFile.h"
#include "support/PersistTestSupport.h"
#include "support/RandomRecordsSupport.h"

namespace ordalux {
namespace {

using namespace persisttest;

// The writer's text of a value against the encoder's render of the value's tree.
template <class T>
void expectWriterMatchesRender(const T& value, const std::string& label) {
    const std::string rendered = OrdaluxJSON::encoder().encode(value);
    EXPECT_EQ(OrdaluxJSON::encoder().write(value), rendered) << label;
    EXPECT_EQ(OrdaluxJSON::encoder().write(value, rendered.size()), rendered) << label;
}

TEST(JSONWriterTest, WritesTheEncodersBytesForEveryRecord) {
    WindowRecord window{
        "Preview", "com.apple.Preview", "/Users/me/a.pdf", "D-1", Rect::make(0, 25, 1440.5, -0.0), 3};
    window.unitCell = Rect::make(0, 0, 0.5, 1);
    window.cellDisplayIndex = -2;
    expectWriterMatchesRender(window, "window");

    SceneRecord scene = sampleScene("Deep Work");
    scene.hidesOtherApps = true;
    scene.wallpaperPath = "/Users/me/Pictures/a.jpg";
    scene.hotKey = HotKeyCombo{17, 0x1100};
    scene.gutter = PresetGutter::big;
    scene.desktopAssignments = {{"com.b", "S-2"}, {"com.a", "S-1"}, {"org/x", "S-3"}};
    scene.layout.windows[0].unitCell = Rect::make(0, 0, 0.5, 1);
    expectWriterMatchesRender(SceneFile{{{"c1", scene.id.uuidString()}}, {scene, sampleScene("Plain")}},
                              "scenes");
    expectWriterMatchesRender(SceneFile{}, "no scenes");
    expectWriterMatchesRender(
        LayoutFile{{{"x", "y"}}, {sampleLayout("c1", "Office"), sampleLayout("c2", "", 0)}}, "layouts");
    expectWriterMatchesRender(LayoutFile{}, "no layouts");
    expectWriterMatchesRender(std::vector<AppRule>{{"com.a", true, false}, {"com.b", false, true}}, "rules");
    expectWriterMatchesRender(std::vector<AppRule>{}, "no rules");
    expectWriterMatchesRender(UsageData{{"c1", "c2"},
                                        dateFromUnixSeconds(1738310709),
                                        9223372036854775807,
                                        2,
                                        3,
                                        std::numeric_limits<std::int64_t>::min(),
                                        40},
                              "usage");
    expectWriterMatchesRender(UsageData{{}, dateFromUnixSeconds(-62167219200), 0, 0, 0, 0, 0}, "first date");
    expectWriterMatchesRender(UsageData{{}, dateFromUnixSeconds(253402300799), 0, 0, 0, 0, 0}, "last date");
    expectWriterMatchesRender(
        std::vector<TriggerRecord>{
            {Uuid::random(), Uuid::random(), TriggerKind::time(9, 5, {2, 3, 4, 5, 6}), true},
            {Uuid::random(), Uuid::random(), TriggerKind::time(23, 59), false},
            {Uuid::random(), Uuid::random(), TriggerKind::calendarVideo(5), true}},
        "triggers");
    for (const ScenePreset& preset : PresetCatalog::all())
        expectWriterMatchesRender(PresetFile{PresetFile::currentVersion, preset}, preset.id);
}

TEST(JSONWriterTest, WritesTheEncodersBytesForRandomRecords) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        RandomRecordValues random(seed);
        LayoutFile layouts{random.map(), {}};
        SceneFile scenes{random.map(), {}};
        for (int i = random.pick(0, 4); i > 0; --i) layouts.layouts.push_back(random.layout());
        for (int i = random.pick(0, 3); i > 0; --i) scenes.scenes.push_back(random.scene());
        std::vector<AppRule> rules;
        for (int i = random.pick(0, 3); i > 0; --i)
            rules.push_back({random.text(), random.flag(), random.flag()});
        UsageData usage;
        for (int i = random.pick(0, 3); i > 0; --i) usage.deskIDs.push_back(random.text());
        usage.firstRecordedAt = random.date();
        usage.restores = random.integer();
        usage.windowsPutBack = random.integer();
        const std::string label = "seed " + std::to_string(seed);
        expectWriterMatchesRender(layouts, label);
        expectWriterMatchesRender(scenes, label);
        expectWriterMatchesRender(rules, label);
        expectWriterMatchesRender(usage, label);
    }
}

// The writer refuses what the encoder refuses, with the same text where the encoder's own
// check makes it.
TEST(JSONWriterTest, FailsWhereTheEncoderFails) {
    auto failure = [](const auto& value) {
        try {
            OrdaluxJSON::encoder().write(value);
        } catch (const EncodingError& error) {
            return error.description();
        }
        return std::string("written");
    };
    auto encoderFailure = [](const auto& value) {
        try {
            OrdaluxJSON::encoder().encode(value);
        } catch (const EncodingError& error) {
            return error.description();
        }
        return std::string("written");
    };
    for (double bad :
         {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        const WindowRecord window{"a", "b", "t", "d", Rect::make(0, 0, bad, 10), 0};
        EXPECT_EQ(failure(window), encoderFailure(window));
    }
    for (std::int64_t seconds : {std::int64_t{-62167219201}, std::int64_t{253402300800}}) {
        UsageData usage;
        usage.firstRecordedAt = dateFromUnixSeconds(seconds);
        EXPECT_EQ(failure(usage), encoderFailure(usage));
        EXPECT_NE(failure(usage).find("outside the years 0000-9999"), std::string::npos);
    }
    for (const std::string& notUtf8 :
         {std::string("caf\xC3"), std::string("\xFF"), std::string("\xED\xA0\x80"), std::string("\xC0\xAF"),
          std::string("\xF4\x90\x80\x80")}) {
        const WindowRecord window{"a", "b", notUtf8, "d", Rect::make(0, 0, 1, 1), 0};
        EXPECT_NE(encoderFailure(window), "written");
        EXPECT_NE(failure(window), "written");
        const LayoutFile layouts{{{notUtf8, "x"}}, {}};
        EXPECT_NE(encoderFailure(layouts), "written");
        EXPECT_NE(failure(layouts), "written");
    }
}

}  // namespace
}  // namespace ordalux
