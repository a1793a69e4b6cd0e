#include "core/windows/SnapBackDemo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ordalux {
namespace {

WindowRecord record(std::string title, std::int64_t zOrder, const Rect& frame = {},
                    std::string display = "D1") {
    WindowRecord r;
    r.appName = "App";
    r.bundleID = "com.example.app";
    r.title = std::move(title);
    r.zOrder = zOrder;
    r.frame = frame;
    r.displayUUID = std::move(display);
    return r;
}

DisplayInfo laptop() {
    DisplayInfo d;
    d.uuid = "D1";
    d.frame = Rect::make(0, 0, 1440, 900);
    d.visibleFrame = Rect::make(0, 25, 1440, 875);
    return d;
}

TEST(SnapBackDemo, PicksTheFrontmostSixKeepingTiesInInputOrder) {
    std::vector<WindowRecord> records;
    const std::int64_t zOrders[] = {7, 0, 3, 3, 1, 5, 2, 6};
    for (int i = 0; i < 8; ++i)
        records.push_back(record(std::string("w").append(std::to_string(i)), zOrders[i]));

    std::vector<std::string> titles;
    for (const auto& r : SnapBackDemo::windows(records)) titles.push_back(r.title);

    EXPECT_EQ(titles, (std::vector<std::string>{"w1", "w4", "w6", "w2", "w3", "w5"}));
    EXPECT_TRUE(SnapBackDemo::windows({}).empty());
}

TEST(SnapBackDemo, NudgeTable) {
    struct Case {
        const char* name;
        std::size_t position;
        Rect frame;
        Point expected;
    };
    const Case cases[] = {
        // Away from the edges both candidates are equally far: right-and-down wins.
        {"first window goes right and down", 0, Rect::make(400, 200, 600, 400), {688, 462.5}},
        {"second window goes left and 24 pt lower", 1, Rect::make(400, 200, 600, 400), {112, 486.5}},
        // Right-and-down is clamped to (1128, 740) and ends nearer: left-and-up wins.
        {"clamped candidate loses", 0, Rect::make(840, 500, 600, 400), {552, 237.5}},
        // Near the bottom the second window's left-and-down candidate is held 160 pt above the
        // visible bottom, so right-and-up wins.
        {"second window near the bottom goes right and up", 1, Rect::make(0, 600, 600, 400), {288, 313.5}},
        // Right-and-down would keep only 160 pt of the width on the display: left-and-up wins.
        {"right edge clamp", 0, Rect::make(1300, 300, 600, 400), {1012, 37.5}},
    };
    for (const Case& c : cases) {
        std::vector<WindowRecord> input;
        for (std::size_t i = 0; i <= c.position; ++i) input.push_back(record("w", 0, c.frame));
        const auto out = SnapBackDemo::nudged(input, {laptop()});
        ASSERT_EQ(out.size(), input.size()) << c.name;
        EXPECT_EQ(out[c.position].frame.origin, c.expected) << c.name;
        EXPECT_EQ(out[c.position].frame.size, c.frame.size) << c.name;
    }
}

TEST(SnapBackDemo, RecordOnAnUnknownDisplayIsUnchanged) {
    const std::vector<WindowRecord> input = {record("a", 0, Rect::make(10, 10, 300, 300), "gone"),
                                             record("b", 1, Rect::make(400, 200, 600, 400))};
    const auto out = SnapBackDemo::nudged(input, {laptop()});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], input[0]);
    EXPECT_EQ(out[1].frame.origin, (Point{112, 486.5}));
    EXPECT_EQ(SnapBackDemo::nudged(input, {}), input);
}

TEST(SnapBackDemo, OutcomeAndRawValues) {
    EXPECT_EQ(SnapBackDemo::outcome(0), SnapBackDemo::Outcome::nothingMoved);
    EXPECT_EQ(SnapBackDemo::outcome(1), SnapBackDemo::Outcome::shown);

    using O = SnapBackDemo::Outcome;
    using B = SnapBackDemo::Blocker;
    const std::pair<O, const char*> outcomes[] = {{O::shown, "shown"},
                                                  {O::nothingMoved, "nothing_moved"},
                                                  {O::noWindows, "no_windows"},
                                                  {O::unavailable, "unavailable"},
                                                  {O::skipped, "skipped"}};
    for (const auto& [o, text] : outcomes) {
        EXPECT_EQ(SnapBackDemo::toString(o), text);
        EXPECT_EQ(SnapBackDemo::outcomeFromString(text), o) << text;
    }
    const std::pair<B, const char*> blockers[] = {{B::paused, "paused"},
                                                  {B::noAccessibility, "no_accessibility"},
                                                  {B::accessibilityNotWorking, "accessibility_not_working"}};
    for (const auto& [b, text] : blockers) {
        EXPECT_EQ(SnapBackDemo::toString(b), text);
        EXPECT_EQ(SnapBackDemo::blockerFromString(text), b) << text;
    }
    EXPECT_FALSE(SnapBackDemo::outcomeFromString("Nothing_moved"));
    EXPECT_FALSE(SnapBackDemo::outcomeFromString("nothingMoved"));
    EXPECT_FALSE(SnapBackDemo::blockerFromString("Paused"));
}

TEST(SnapBackDemo, BlockerAsksWhetherAccessibilityWorksOnlyLast) {
    int asked = 0;
    auto works = [&](bool answer) {
        return [&asked, answer] {
            ++asked;
            return answer;
        };
    };
    EXPECT_EQ(SnapBackDemo::blocker(true, false, works(false)), SnapBackDemo::Blocker::paused);
    EXPECT_EQ(SnapBackDemo::blocker(false, false, works(false)), SnapBackDemo::Blocker::noAccessibility);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(SnapBackDemo::blocker(false, true, works(false)),
              SnapBackDemo::Blocker::accessibilityNotWorking);
    EXPECT_EQ(SnapBackDemo::blocker(false, true, works(true)), std::nullopt);
    EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace ordalux
