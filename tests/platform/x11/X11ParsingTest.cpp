#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

#include "EdidBlock.h"
#include "platform/x11/Edid.h"
#include "platform/x11/X11Monitors.h"
#include "platform/x11/X11Text.h"

namespace ordalux {
namespace {

// ----- EDID -----

struct EdidCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::optional<EdidIdentity> expected;
    Edid::Problem problem;
};
void PrintTo(const EdidCase& c, std::ostream* os) { *os << c.name; }

class EdidTest : public ::testing::TestWithParam<EdidCase> {};

TEST_P(EdidTest, ReadsTheIdentityOrSaysWhyNot) {
    Edid::Problem problem = Edid::Problem::none;
    EXPECT_EQ(Edid::parse(GetParam().bytes, &problem), GetParam().expected);
    EXPECT_EQ(problem, GetParam().problem);
}

std::vector<EdidCase> edidCases() {
    using x11test::edidBlock;
    const auto good = edidBlock(0x10AC, 0xA0C4, 0x4C4B3134, "DELL U2720Q");
    auto badSum = good;
    badSum[20] ^= 0x01;
    auto badHeader = good;
    badHeader[0] = 0x01;
    auto withExtension = good;
    withExtension.resize(256, 0xAB);  // an extension block is not looked at
    return {
        {"a monitor with a name", good, EdidIdentity{0x10AC, 0xA0C4, 0x4C4B3134, "DELL U2720Q"},
         Edid::Problem::none},
        {"a monitor without a name descriptor", edidBlock(0x4C2D, 0x0F99, 0, ""),
         EdidIdentity{0x4C2D, 0x0F99, 0, ""}, Edid::Problem::none},
        {"an extension block after the base block", withExtension,
         EdidIdentity{0x10AC, 0xA0C4, 0x4C4B3134, "DELL U2720Q"}, Edid::Problem::none},
        {"a block cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 100), std::nullopt,
         Edid::Problem::tooShort},
        {"an empty property", {}, std::nullopt, Edid::Problem::tooShort},
        {"a wrong header", badHeader, std::nullopt, Edid::Problem::badHeader},
        {"a flipped bit (checksum)", badSum, std::nullopt, Edid::Problem::badChecksum},
    };
}

INSTANTIATE_TEST_SUITE_P(Blocks, EdidTest, ::testing::ValuesIn(edidCases()));

// ----- Text -----

struct RepairCase {
    const char* name;
    std::string bytes;
    std::string expected;
};
void PrintTo(const RepairCase& c, std::ostream* os) { *os << c.name; }

class RepairTest : public ::testing::TestWithParam<RepairCase> {};

TEST_P(RepairTest, ValidTextIsKeptAndEachBrokenSequenceBecomesOneReplacement) {
    EXPECT_EQ(X11Text::repairedUtf8(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, RepairTest,
    ::testing::Values(RepairCase{"valid text with accents and emoji", "Caf\xC3\xA9 \xF0\x9F\x98\x80",
                                 "Caf\xC3\xA9 \xF0\x9F\x98\x80"},
                      RepairCase{"a stray continuation byte",
                                 "a\x80"
                                 "b",
                                 "a\xEF\xBF\xBD"
                                 "b"},
                      RepairCase{"Latin-1 bytes", "caf\xE9", "caf\xEF\xBF\xBD"},
                      RepairCase{"a sequence cut at the end", "ab\xE2\x82", "ab\xEF\xBF\xBD"},
                      RepairCase{"a cut sequence before ASCII", "\xE2\x82z", "\xEF\xBF\xBDz"},
                      RepairCase{"an overlong encoding", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
                      RepairCase{"an encoded surrogate", "\xED\xA0\x80",
                                 "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
                      RepairCase{"beyond U+10FFFF", "\xF4\x90\x80\x80",
                                 "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}));

TEST(X11TextTest, Latin1BecomesUtf8) { EXPECT_EQ(X11Text::latin1ToUtf8("caf\xE9"), "caf\xC3\xA9"); }

// ----- Panel struts -----

struct StrutCase {
    const char* name;
    std::vector<std::uint32_t> values;
    Rect expectedLeft, expectedRight;  // the visible frames of two monitors side by side
};
void PrintTo(const StrutCase& c, std::ostream* os) { *os << c.name; }

class StrutTest : public ::testing::TestWithParam<StrutCase> {};

TEST_P(StrutTest, TakesTheStripOffTheMonitorItLiesOn) {
    // Two monitors, 1000 and 600 wide, on a 1600x900 root window.
    const Rect left = Rect::make(0, 0, 1000, 900), right = Rect::make(1000, 0, 600, 900);
    const auto struts = X11Monitors::parseStrut(GetParam().values, Size{1600, 900});
    EXPECT_EQ(X11Monitors::visibleFrame(left, struts), GetParam().expectedLeft);
    EXPECT_EQ(X11Monitors::visibleFrame(right, struts), GetParam().expectedRight);
}

INSTANTIATE_TEST_SUITE_P(Panels, StrutTest,
                         ::testing::Values(StrutCase{"a bottom panel under the left monitor",
                                                     {0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0, 999},
                                                     Rect::make(0, 0, 1000, 870),
                                                     Rect::make(1000, 0, 600, 900)},
                                           StrutCase{"a left panel, partly down the left edge",
                                                     {48, 0, 0, 0, 100, 599, 0, 0, 0, 0, 0, 0},
                                                     Rect::make(48, 0, 952, 900),
                                                     Rect::make(1000, 0, 600, 900)},
                                           StrutCase{"a right panel on the right monitor",
                                                     {0, 64, 0, 0, 0, 0, 0, 899, 0, 0, 0, 0},
                                                     Rect::make(0, 0, 1000, 900),
                                                     Rect::make(1000, 0, 536, 900)},
                                           StrutCase{"the plain four-number form spans whole edges",
                                                     {0, 0, 25, 0},
                                                     Rect::make(0, 25, 1000, 875),
                                                     Rect::make(1000, 25, 600, 875)},
                                           StrutCase{"a top panel over the right monitor",
                                                     {0, 0, 40, 0, 0, 0, 0, 0, 1000, 1599, 0, 0},
                                                     Rect::make(0, 0, 1000, 900),
                                                     Rect::make(1000, 40, 600, 860)},
                                           StrutCase{
                                               "a panel that would cover a monitor is not believed there",
                                               {0, 700, 0, 0, 0, 0, 0, 899, 0, 0, 0, 0},
                                               Rect::make(0, 0, 900, 900),
                                               Rect::make(1000, 0, 600, 900)},
                                           StrutCase{"an odd number of values is nothing",
                                                     {0, 0, 25, 0, 1, 2},
                                                     Rect::make(0, 0, 1000, 900),
                                                     Rect::make(1000, 0, 600, 900)}));

}  // namespace
}  // namespace ordalux
