#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/automation/TriggerRecord.h"
#include "core/base/OrdaluxJSON.h"
#include "core/model/AppRule.h"
#include "core/model/Layout.h"
#include "core/model/SceneRecord.h"
#include "core/model/UsageData.h"
#include "core/store/JSONStoreCoding.h"
#include "support/PersistTestSupport.h"
#include "support/RandomRecordsSupport.h"

namespace ordalux {
namespace {

using namespace persisttest;

// What reading the text straight gives beside the tree's decode: the same value when it
// reads, and nothing for any text the tree refuses (which the tree then names).
template <class T>
std::optional<T> straightRead(const std::string& text) {
    T value;
    if (!readStraight(text, value)) return std::nullopt;
    return value;
}

template <class T>
void expectSameAsTheTree(const std::string& text, bool readsStraight) {
    const auto straight = straightRead<T>(text);
    EXPECT_EQ(straight.has_value(), readsStraight) << text;
    try {
        const T tree = OrdaluxJSON::decoder().decode<T>(text);
        if (straight) {
            EXPECT_EQ(OrdaluxJSON::encoder().write(*straight), OrdaluxJSON::encoder().write(tree)) << text;
        }
    } catch (const DecodingError& error) {
        EXPECT_FALSE(straight.has_value()) << text << ": " << error.description();
    }
}

// The value written three ways (the file's own text; compact text, the slash unescaped; the
// library's own dump) reads straight, as the tree reads it.
template <class T>
void expectReadsWrittenText(const T& value) {
    expectSameAsTheTree<T>(OrdaluxJSON::encoder().write(value), true);
    expectSameAsTheTree<T>(OrdaluxJSON::encoder().render(JSONCoding<T>::encode(value)), true);
    expectSameAsTheTree<T>(JSONCoding<T>::encode(value).dump(), true);
}

struct Case {
    std::string text;
    bool readsStraight;
};

TEST(StraightReadTest, LayoutsReadAsTheTreeReadsThem) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        RandomRecordValues random(seed);
        LayoutFile layouts{random.map(), {}};
        for (int i = random.pick(0, 4); i > 0; --i) layouts.layouts.push_back(random.layout());
        expectReadsWrittenText(layouts);
    }
}

// A plain file with one window, its parts replaceable.
std::string layoutText(const std::string& window, const std::string& layoutExtra = "",
                       const std::string& rootExtra = "") {
    return R"({"activeLayouts":{"a":"b","a":"c"},)" + rootExtra +
           R"("layouts":[{"configID":"c1","name":"N",)" +
           R"("layoutName":"Default","savedAt":"2025-01-31T08:05:09Z",)" + layoutExtra +
           R"("displays":[{"uuid":"D","edidUUID":"E","name":"n","isBuiltin":true,"frame":[[0,0],[10,10]],)" +
           R"("visibleFrame":[[0,1],[10,9.5]]}],"windows":[{"appName":"A","bundleID":"b","title":"t",)" +
           R"("displayUUID":"D","frame":[[1,2],[3,4]],)" + window + "}]}]}";
}

TEST(StraightReadTest, LayoutsLeaveEveryOddTextToTheTree) {
    const std::vector<Case> cases{
        {layoutText(R"("zOrder":0)"), true},
        {layoutText(R"("zOrder":-9223372036854775808,"unitCell":null,"cellDisplayIndex":null)"), true},
        {layoutText(R"("zOrder":9223372036854775807,"unitCell":[[0,0],[0.5,1e-3]],"cellDisplayIndex":2)"),
         true},
        {layoutText(R"("zOrder":0,"extra":{"a":[1,{"b":null}],"zOrder":"x"},"more":[[]],"n":null,"t":true)",
                    R"("future":[{"displays":1}],)", R"("version":3,)"),
         true},
        {layoutText(R"("zOrder":0,"frame":[[1,2],[3,4]])"), false},  // a repeated key
        {layoutText(R"("zOrder":3.0)"), false},                      // a whole real
        {layoutText(R"("zOrder":-9223372036854775809)"), false},     // rounded
        {layoutText(R"("zOrder":9223372036854775808)"), false},
        {layoutText(R"("zOrder":null)"), false},
        {layoutText(R"("zOrder":"0")"), false},
        {layoutText(R"("unitCell":[[0,0],[1,1]])"), false},  // zOrder missing
        {layoutText(R"("zOrder":0,"unitCell":[[0,0],[1]])"), false},
        {layoutText(R"("zOrder":0,"unitCell":[[0,0],[1,1,1]])"), false},
        {layoutText(R"("zOrder":0,"unitCell":[[0,0],[1,1],[1,1]])"), false},
        {layoutText(R"("zOrder":0,"unitCell":[[0,0],[1,1e999]])"), false},
        {layoutText(R"("zOrder":0,"unitCell":[0,0,1,1])"), false},
        {layoutText(R"("zOrder":0,"unitCell":{})"), false},
        {layoutText(R"("zOrder":0,"cellDisplayIndex":1.5)"), false},
        {layoutText(R"("zOrder":0)", R"("savedAt":"2025-01-31",)"), false},
        {layoutText(R"("zOrder":0)", "", R"("activeLayouts":{},)"), false},
        {R"({"activeLayouts":{"a":1},"layouts":[]})", false},
        {R"({"activeLayouts":{},"layouts":{}})", false},
        {R"({"activeLayouts":{},"layouts":[null]})", false},
        {R"({"activeLayouts":{}})", false},
        {R"({"activeLayouts":{},"layouts":[]} x)", false},
        {R"({"activeLayouts":{},"layouts":[)", false},
        {R"([])", false},
        {R"("layouts")", false},
        {R"(null)", false},
        {"", false},
        {R"({"activeLayouts":{},"layouts":[]})", true},
    };
    for (const Case& c : cases) expectSameAsTheTree<LayoutFile>(c.text, c.readsStraight);
}

TEST(StraightReadTest, ScenesReadAsTheTreeReadThem) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        RandomRecordValues random(seed);
        SceneFile scenes{random.map(), {}};
        for (int i = random.pick(0, 3); i > 0; --i) scenes.scenes.push_back(random.scene());
        expectReadsWrittenText(scenes);
    }
}

// A plain file with one scene, its parts replaceable; its layout holds one window.
std::string sceneText(const std::string& scene, const std::string& window = R"("zOrder":0)") {
    return R"({"lastAppliedByConfig":{"c1":"X"},"scenes":[{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F",)"
           R"("configID":"c1","name":"N","createdAt":"2025-01-31T08:05:09Z","opensMissingApps":true,)" +
           scene +
           R"("layout":{"configID":"c1","name":"N","layoutName":"Scene","savedAt":"2025-01-31T08:05:09Z",)"
           R"("displays":[],"windows":[{"appName":"A","bundleID":"b","title":"t","displayUUID":"D",)"
           R"("frame":[[1,2],[3,4]],)" +
           window + "}]}}]}";
}

TEST(StraightReadTest, ScenesLeaveEveryOddTextToTheTree) {
    const std::vector<Case> cases{
        {sceneText(""), true},
        {sceneText(
             R"("hidesOtherApps":true,"closesOtherApps":false,"wallpaperPath":"/p","gutter":"none",)"
             R"("hotKey":{"keyCode":4294967295,"modifiers":0},"desktopAssignments":{"b":"S","b":"T"},)"),
         true},
        {sceneText(R"("hidesOtherApps":null,"closesOtherApps":null,"wallpaperPath":null,"gutter":null,)"
                   R"("hotKey":null,"desktopAssignments":null,)"),
         true},
        {sceneText(R"("future":{"layout":[1,{"id":null}]},"hotKey":{"keyCode":1,"modifiers":2,"x":[]},)"),
         true},
        {sceneText(R"("hotKey":{"keyCode":4294967296,"modifiers":0},)"), false},
        {sceneText(R"("hotKey":{"keyCode":-1,"modifiers":0},)"), false},
        {sceneText(R"("hotKey":{"keyCode":3.0,"modifiers":0},)"), false},  // a whole real
        {sceneText(R"("hotKey":{"keyCode":3},)"), false},
        {sceneText(R"("hotKey":[3,0],)"), false},
        {sceneText(R"("gutter":"wide-ish",)"), false},
        {sceneText(R"("gutter":1,)"), false},
        {sceneText(R"("wallpaperPath":["/p"],)"), false},
        {sceneText(R"("desktopAssignments":{"b":1},)"), false},
        {sceneText(R"("desktopAssignments":[],)"), false},
        {sceneText(R"("name":"M",)"), false},  // a repeated key
        {sceneText(R"("opensMissingApps":null,)"), false},
        {sceneText("", R"("zOrder":3.0)"), false},  // the layout's own fault
        {sceneText("", R"("zOrder":0,"unitCell":[[0,0],[1]])"), false},
        {R"({"lastAppliedByConfig":{},"scenes":[{"id":"nope","configID":"c","name":"N",)"
         R"("createdAt":"2025-01-31T08:05:09Z","opensMissingApps":true,"layout":{}}]})",
         false},
        {R"({"lastAppliedByConfig":{},"scenes":[{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","configID":"c",)"
         R"("name":"N","createdAt":"2025-01-31","opensMissingApps":true,"layout":{}}]})",
         false},
        {R"({"lastAppliedByConfig":{},"scenes":[{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","configID":"c",)"
         R"("name":"N","createdAt":"2025-01-31T08:05:09Z","opensMissingApps":true,"layout":null}]})",
         false},
        {R"({"lastAppliedByConfig":{},"scenes":[{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","configID":"c",)"
         R"("name":"N","createdAt":"2025-01-31T08:05:09Z","opensMissingApps":true}]})",
         false},
        {R"({"lastAppliedByConfig":{},"scenes":[]})", true},
        {R"({"scenes":[]})", false},
        {R"({"lastAppliedByConfig":{},"scenes":{}})", false},
        {R"({"lastAppliedByConfig":{},"scenes":[1]})", false},
    };
    for (const Case& c : cases) expectSameAsTheTree<SceneFile>(c.text, c.readsStraight);
}

TEST(StraightReadTest, UsageReadsAsTheTreeReadsIt) {
    for (unsigned seed = 1; seed <= 30; ++seed) {
        RandomRecordValues random(seed);
        UsageData usage{{},
                        random.date(),
                        random.integer(),
                        random.integer(),
                        random.integer(),
                        random.integer(),
                        random.integer()};
        for (int i = random.pick(0, 4); i > 0; --i) usage.deskIDs.push_back(random.text());
        expectReadsWrittenText(usage);
    }
}

std::string usageText(const std::string& restores, const std::string& deskIDs = R"(["a","b"])") {
    return R"({"deskIDs":)" + deskIDs + R"(,"firstRecordedAt":"2025-01-31T08:05:09Z","restores":)" +
           restores +
           R"(,"sceneSwitches":0,"stashUses":0,"undoUses":0,"windowsPutBack":-9223372036854775808})";
}

TEST(StraightReadTest, UsageLeavesEveryOddTextToTheTree) {
    const std::vector<Case> cases{
        {usageText("9223372036854775807"), true},
        {usageText("1", "[]"), true},
        {usageText(R"(1,"future":{"restores":[null]},"more":null)"), true},
        {usageText("1.0"), false},  // a whole real
        {usageText("9223372036854775808"), false},
        {usageText("-9223372036854775809"), false},  // rounded
        {usageText("null"), false},
        {usageText(R"("1")"), false},
        {usageText(R"(1,"restores":2)"), false},  // a repeated key
        {usageText("1", "[1]"), false},
        {usageText("1", "[[]]"), false},
        {usageText("1", "{}"), false},
        {usageText("1", "null"), false},
        {R"({"deskIDs":[],"firstRecordedAt":"2025-01-31T08:05:09Z","restores":0})", false},
        {R"({"deskIDs":[],"firstRecordedAt":"yesterday","restores":0,"sceneSwitches":0,"stashUses":0,)"
         R"("undoUses":0,"windowsPutBack":0})",
         false},
        {R"([])", false},
    };
    for (const Case& c : cases) expectSameAsTheTree<UsageData>(c.text, c.readsStraight);
}

TEST(StraightReadTest, RulesAndTriggersReadAsTheTreeReadsThem) {
    for (unsigned seed = 1; seed <= 30; ++seed) {
        RandomRecordValues random(seed);
        std::vector<AppRule> rules;
        std::vector<TriggerRecord> triggers;
        for (int i = random.pick(0, 4); i > 0; --i)
            rules.push_back(AppRule{random.text(), random.flag(), random.flag()});
        for (int i = random.pick(0, 4); i > 0; --i) {
            std::set<std::int64_t> days;
            for (int d = random.pick(0, 3); d > 0; --d) days.insert(random.integer());
            triggers.push_back(TriggerRecord{Uuid::random(), Uuid::random(),
                                             random.flag()
                                                 ? TriggerKind::time(random.integer(), random.integer(), days)
                                                 : TriggerKind::calendarVideo(random.integer()),
                                             random.flag()});
        }
        expectReadsWrittenText(rules);
        expectReadsWrittenText(triggers);
    }
}

TEST(StraightReadTest, RulesAndTriggersLeaveEveryOddTextToTheTree) {
    const std::vector<Case> rules{
        {R"([])", true},
        {R"([{"bundleID":"b","ignored":true,"restoreSize":false,"future":[{"ignored":1}]}])", true},
        {R"([{"bundleID":"b","ignored":true}])", false},
        {R"([{"bundleID":"b","ignored":1,"restoreSize":false}])", false},
        {R"([{"bundleID":"b","ignored":true,"restoreSize":false,"ignored":false}])", false},
        {R"([{"bundleID":null,"ignored":true,"restoreSize":false}])", false},
        {R"([null])", false},
        {R"([[]])", false},
        {R"({})", false},
    };
    for (const Case& c : rules) expectSameAsTheTree<std::vector<AppRule>>(c.text, c.readsStraight);

    const std::string ids =
        R"("id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","sceneID":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F",)";
    const auto trigger = [&](const std::string& kind) {
        return R"([{"enabled":true,)" + ids + R"("kind":)" + kind + "}]";
    };
    const std::vector<Case> triggers{
        {trigger(R"({"time":{"hour":9,"minute":5,"weekdays":[2,2,7]}})"), true},
        {trigger(R"({"calendarVideo":{"leadMinutes":-3},"other":{"time":1}})"), true},
        {trigger(R"({"time":{"hour":9,"minute":5,"weekdays":[]},"calendarVideo":{"leadMinutes":1}})"), false},
        {trigger(R"({})"), false},
        {trigger(R"({"time":null})"), false},
        {trigger(R"({"time":{"hour":9,"minute":5}})"), false},
        {trigger(R"({"time":{"hour":9,"minute":5,"weekdays":[2.0]}})"), false},  // a whole real
        {trigger(R"({"time":{"hour":9,"minute":5,"weekdays":[2,null]}})"), false},
        {trigger(R"({"time":{"hour":9.5,"minute":5,"weekdays":[]}})"), false},
        {trigger(R"({"calendarVideo":{"leadMinutes":9223372036854775808}})"), false},
        {trigger(R"({"calendarVideo":[1]})"), false},
        {R"([{"enabled":true,"id":"x","sceneID":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","kind":{"calendarVideo":{"leadMinutes":1}}}])",
         false},
        {R"([{"enabled":true,)" + ids + "}]", false},
    };
    for (const Case& c : triggers) expectSameAsTheTree<std::vector<TriggerRecord>>(c.text, c.readsStraight);
}

}  // namespace
}  // namespace ordalux
