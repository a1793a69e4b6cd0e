#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/OrdaluxJSON.h"
#include "core/model/Layout.h"
#include "support/PersistTestSupport.h"
#include "support/RandomRecordsSupport.h"

namespace ordalux {
namespace {

using namespace persisttest;

// What reading the text straight gives beside the tree's decode: the same value when it
// reads, and nothing for any text the tree refuses (which the tree then names).
std::optional<LayoutFile> readStraight(const std::string& text) {
    LayoutFile value;
    if (!JSONCoding<LayoutFile>::read(text, value)) return std::nullopt;
    return value;
}

void expectSameAsTheTree(const std::string& text, bool readsStraight) {
    const auto straight = readStraight(text);
    EXPECT_EQ(straight.has_value(), readsStraight) << text;
    try {
        const LayoutFile tree = OrdaluxJSON::decoder().decode<LayoutFile>(text);
        if (straight) {
            EXPECT_EQ(OrdaluxJSON::encoder().write(*straight), OrdaluxJSON::encoder().write(tree)) << text;
        }
    } catch (const DecodingError& error) {
        EXPECT_FALSE(straight.has_value()) << text << ": " << error.description();
    }
}

TEST(LayoutFileReadTest, ReadsWhatTheTreeReads) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        RandomRecordValues random(seed);
        LayoutFile layouts{random.map(), {}};
        for (int i = random.pick(0, 4); i > 0; --i) layouts.layouts.push_back(random.layout());
        expectSameAsTheTree(OrdaluxJSON::encoder().write(layouts), true);
        // Compact text of the same value: another spacing, the slash unescaped.
        expectSameAsTheTree(OrdaluxJSON::encoder().render(JSONCoding<LayoutFile>::encode(layouts)), true);
        expectSameAsTheTree(JSONCoding<LayoutFile>::encode(layouts).dump(), true);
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

TEST(LayoutFileReadTest, LeavesEveryOddTextToTheTree) {
    struct Case {
        std::string text;
        bool readsStraight;
    };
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
    for (const Case& c : cases) expectSameAsTheTree(c.text, c.readsStraight);
}

}  // namespace
}  // namespace ordalux
