#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/Text.h"

using namespace ordalux;

namespace {
const char* kComposed = "Caf\xC3\xA9";     // "Café" with U+00E9
const char* kDecomposed = "Cafe\xCC\x81";  // "Café" with e + U+0301
}  // namespace

TEST(Text, CanonicallyEquivalentFormsAreEqual) {
    EXPECT_TRUE(Text::canonicallyEqual(kComposed, kDecomposed));
    EXPECT_FALSE(Text::canonicallyEqual("Cafe", kDecomposed));
    EXPECT_FALSE(Text::canonicallyEqual("cafe", "Cafe"));
    EXPECT_EQ(Text::nfc(kDecomposed), kComposed);
}

TEST(Text, PrefixAndSuffixRespectCharacterBoundaries) {
    EXPECT_TRUE(Text::hasPrefix(kDecomposed, "Caf\xC3\xA9"));
    EXPECT_TRUE(Text::hasSuffix(std::string("x ") + kComposed, kDecomposed));
    // "Cafe" is not a prefix of "Café": the accent belongs to the last character.
    EXPECT_FALSE(Text::hasPrefix(kDecomposed, "Cafe"));
    EXPECT_TRUE(Text::hasPrefix("skipped: x", "skipped: "));
    EXPECT_FALSE(Text::hasSuffix("abc", "abcd"));
    // CR LF is one character, in plain ASCII too; a skin tone belongs to the hand before it.
    EXPECT_FALSE(Text::hasPrefix("Line\r\nnext", "Line\r"));
    EXPECT_FALSE(Text::hasSuffix("Line\r\n", "\n"));
    EXPECT_TRUE(Text::hasPrefix("Line\r\nnext", "Line\r\n"));
    EXPECT_FALSE(Text::hasPrefix("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD ok", "\xF0\x9F\x91\x8D"));
    EXPECT_TRUE(Text::hasPrefix("\xF0\x9F\x91\x8D ok", "\xF0\x9F\x91\x8D"));
    // Already normal texts, compared as they are.
    EXPECT_TRUE(Text::hasNormalizedPrefix(kComposed, "Caf"));
    EXPECT_FALSE(Text::hasNormalizedPrefix("Cafe\xCC\x81", "Cafe"));
    EXPECT_FALSE(Text::hasNormalizedPrefix("Ca", "Caf"));
}

TEST(Text, CaseMappingAndGraphemes) {
    EXPECT_EQ(Text::uppercased("stra\xC3\x9F"
                               "e"),
              "STRASSE");
    EXPECT_EQ(Text::lowercased("COM.Apple.Safari"), "com.apple.safari");
    EXPECT_EQ(Text::graphemeCount(kDecomposed), 4u);
    EXPECT_EQ(Text::graphemeCount("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"), 1u);  // thumbs up with a skin tone
    EXPECT_EQ(Text::graphemeCount(""), 0u);
}

TEST(Text, InvalidUtf8IsKeptAsIs) {
    const std::string bad =
        "a\xFF"
        "b";
    EXPECT_FALSE(Text::isValidUtf8(bad));
    EXPECT_EQ(Text::nfc(bad), bad);
    EXPECT_TRUE(Text::canonicallyEqual(bad, bad));
    EXPECT_TRUE(Text::isValidUtf8(kComposed));
}

TEST(Text, GraphemesAndLetterOrNumber) {
    EXPECT_EQ(Text::graphemes(kDecomposed), (std::vector<std::string>{"C", "a", "f", "e\xCC\x81"}));
    EXPECT_TRUE(Text::graphemes("").empty());
    EXPECT_TRUE(Text::startsWithLetterOrNumber("\xC3\xA9"));
    EXPECT_TRUE(Text::startsWithLetterOrNumber("7"));
    EXPECT_TRUE(Text::startsWithLetterOrNumber("\xE2\x85\xA7"));  // Roman numeral eight
    EXPECT_FALSE(Text::startsWithLetterOrNumber(" "));
    EXPECT_FALSE(Text::startsWithLetterOrNumber("\xE2\x80\x94"));  // em dash
}

TEST(Text, FoldingAndTrimming) {
    EXPECT_EQ(Text::folded("CAFE"), Text::folded("Caf\xC3\xA9"));
    EXPECT_EQ(Text::folded(kDecomposed), "cafe");
    EXPECT_EQ(Text::trimmedOfWhiteSpace("\xC2\xA0 Deep work \t\n"), "Deep work");  // no-break space too
    EXPECT_EQ(Text::trimmedOfWhiteSpace("   "), "");
}

// Ill-formed input becomes U+FFFD once per maximal ill-formed part; everything valid stays.
TEST(Text, RepairReplacesEachIllFormedPartWithTheReplacementCharacter) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        std::string input;
        std::string repaired;
    };
    const Case cases[] = {
        {"Report.pdf", "Report.pdf"},
        {kDecomposed, kDecomposed},                      // valid, and not normalised
        {"\xF0\x9F\x98\x80 ok", "\xF0\x9F\x98\x80 ok"},  // four-byte character
        {std::string("nul\0inside", 10), std::string("nul\0inside", 10)},
        {"a\xFF"
         "b",
         "a" + fffd + "b"},                        // a byte never used
        {"Caf\xE9 Noir", "Caf" + fffd + " Noir"},  // Latin-1 text
        {"end\xE2\x82", "end" + fffd},             // cut-off sequence: one part
        {"\xE2\x82x", fffd + "x"},
        {"\xC0\xAF", fffd + fffd},                        // overlong form of "/"
        {"\xED\xA0\x80", fffd + fffd + fffd},             // an encoded surrogate
        {"\x80\x80", fffd + fffd},                        // stray continuation bytes
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // beyond U+10FFFF
    };
    for (const Case& c : cases) {
        const std::string repaired = Text::repairedUtf8(c.input);
        EXPECT_EQ(repaired, c.repaired) << c.input;
        EXPECT_TRUE(Text::isValidUtf8(repaired)) << c.input;
    }
}
