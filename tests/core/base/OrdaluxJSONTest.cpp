#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "core/base/FrameCodec.h"
#include "core/base/OrdaluxJSON.h"
#include "core/model/HotKeyCombo.h"
#include "core/model/UsageData.h"
#include "core/model/WindowRecord.h"

namespace ordalux {
namespace {

using Frame = std::vector<std::vector<double>>;

TEST(OrdaluxJSONDates, WritesWholeSecondsInUtcAndReadsBack) {
    const Date exact = dateFromUnixSeconds(1738310709);  // 2025-01-31T08:05:09Z
    EXPECT_EQ(OrdaluxJSON::iso.string(exact), "2025-01-31T08:05:09Z");
    EXPECT_EQ(OrdaluxJSON::iso.date("2025-01-31T08:05:09Z"), exact);

    // The fraction is dropped, so reading back gives a time 0.9 s earlier.
    const Date withFraction = exact + std::chrono::milliseconds(900);
    EXPECT_EQ(OrdaluxJSON::iso.string(withFraction), "2025-01-31T08:05:09Z");
    EXPECT_EQ(*OrdaluxJSON::iso.date(OrdaluxJSON::iso.string(withFraction)),
              withFraction - std::chrono::milliseconds(900));

    // Before 1970 the fraction still goes to the earlier second.
    EXPECT_EQ(OrdaluxJSON::iso.string(dateFromUnixSeconds(-1) + std::chrono::milliseconds(500)),
              "1969-12-31T23:59:59Z");
    EXPECT_EQ(OrdaluxJSON::iso.date("2024-02-29T23:59:59Z"), dateFromUnixSeconds(1709251199));
}

TEST(OrdaluxJSONDates, RejectsEveryOtherForm) {
    for (const char* text :
         {"2025-01-31T08:05:09.900Z", "2025-01-31", "2025-01-31 08:05:09Z", "2025-01-31t08:05:09z",
          "2025-01-31T08:05:09+01:00", "2025-01-31T08:05:09", "2025-02-30T08:05:09Z", "2025-13-01T00:00:00Z",
          "2025-01-31T24:00:00Z", "2025-01-31T08:60:09Z", "2025-01-31T08:05:60Z", "+025-01-31T08:05:09Z",
          "-001-01-01T00:00:00Z", "10000-01-01T00:00:00Z", ""}) {
        EXPECT_FALSE(OrdaluxJSON::iso.date(text).has_value()) << text;
    }
}

// Any four-digit year is a date of the file format: it reads, and is written back unchanged,
// also far outside the few centuries around 1970 that a nanosecond clock holds.
TEST(OrdaluxJSONDates, EveryFourDigitYearReadsAndIsWrittenBackUnchanged) {
    struct Case {
        const char* text;
        std::int64_t unixSeconds;
    };
    for (const Case& c : std::initializer_list<Case>{{"0000-01-01T00:00:00Z", -62167219200},
                                                     {"0001-01-01T00:00:00Z", -62135596800},
                                                     {"1600-02-29T12:00:00Z", -11670955200},
                                                     {"1677-09-21T00:12:43Z", -9223372037},
                                                     {"2262-04-11T23:47:17Z", 9223372037},
                                                     {"4001-01-01T00:00:00Z", 64092211200},
                                                     {"9999-12-31T23:59:59Z", 253402300799}}) {
        const auto date = OrdaluxJSON::iso.date(c.text);
        ASSERT_TRUE(date.has_value()) << c.text;
        EXPECT_EQ(unixSeconds(*date), c.unixSeconds) << c.text;
        EXPECT_EQ(OrdaluxJSON::iso.string(*date), c.text);
    }

    // A whole file with such dates loads and saves to the same bytes.
    const std::string json =
        "{\n  \"deskIDs\": [],\n  \"firstRecordedAt\": \"1503-07-14T09:30:00Z\",\n"
        "  \"restores\": 0,\n  \"sceneSwitches\": 0,\n  \"stashUses\": 0,\n"
        "  \"undoUses\": 0,\n  \"windowsPutBack\": 0\n}";
    const UsageData usage = OrdaluxJSON::decoder().decode<UsageData>(json);
    EXPECT_EQ(OrdaluxJSON::iso.string(usage.firstRecordedAt), "1503-07-14T09:30:00Z");
    EXPECT_EQ(OrdaluxJSON::encoder().encode(usage), json);
}

// A date the text cannot hold is never written in a form the reader refuses: the encode fails,
// as for a number that is not finite, and no file is spoilt for the next start.
TEST(OrdaluxJSONDates, ADateOutsideFourDigitYearsFailsTheEncode) {
    for (std::int64_t seconds :
         {std::int64_t{-62167219201}, std::int64_t{253402300800},
          std::int64_t{1035000000000} /* past year 32767 */, std::int64_t{-1035000000000}}) {
        UsageData usage;
        usage.firstRecordedAt = dateFromUnixSeconds(seconds);
        try {
            OrdaluxJSON::encoder().encode(usage);
            ADD_FAILURE() << seconds << " was written";
        } catch (const EncodingError& error) {
            EXPECT_NE(error.description().find("outside the years 0000-9999"), std::string::npos)
                << error.description();
        }
    }
    // The first and the last second of the four-digit years still are written.
    for (std::int64_t seconds : {std::int64_t{-62167219200}, std::int64_t{253402300799}}) {
        UsageData usage;
        usage.firstRecordedAt = dateFromUnixSeconds(seconds);
        const std::string json = OrdaluxJSON::encoder().encode(usage);
        EXPECT_EQ(OrdaluxJSON::decoder().decode<UsageData>(json).firstRecordedAt, usage.firstRecordedAt);
    }
}

TEST(OrdaluxJSONDates, DecodingABadDateNamesTheTextAndTheField) {
    const std::string json = R"({"deskIDs":[],"firstRecordedAt":"2025-01-31","restores":0,"sceneSwitches":0,)"
                             R"("stashUses":0,"undoUses":0,"windowsPutBack":0})";
    try {
        OrdaluxJSON::decoder().decode<UsageData>(json);
        FAIL() << "decoded";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(error.codingPath(), "firstRecordedAt");
        EXPECT_EQ(error.debugDescription(), "bad date 2025-01-31");
        EXPECT_EQ(error.description(), "firstRecordedAt: bad date 2025-01-31");
    }
}

TEST(FrameCodecTest, ReadsTwoPairsUnchangedAndRejectsOtherCounts) {
    EXPECT_EQ(FrameCodec::decode({{0, 0}, {1440, 900}}), Rect::make(0, 0, 1440, 900));
    EXPECT_EQ(FrameCodec::decode({{10, 20}, {-5, 30}}), Rect::make(10, 20, -5, 30));
    EXPECT_EQ(FrameCodec::encode(Rect::make(1.5, -2, 3, 4)), (Frame{{1.5, -2}, {3, 4}}));

    for (const Frame& bad :
         {Frame{}, Frame{{1, 2}}, Frame{{1, 2}, {3, 4}, {5, 6}}, Frame{{1, 2, 3}, {4, 5}}}) {
        try {
            FrameCodec::decode(bad);
            FAIL() << "decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
            EXPECT_EQ(error.codingPath(), "");
            EXPECT_EQ(error.description(), "frame must be [[x,y],[w,h]]");
        }
    }
}

TEST(FrameCodecTest, ANonNumberIsATypeMismatchNotAShapeError) {
    const std::string json = R"({"appName":"a","bundleID":"b","title":"t","displayUUID":"d",)"
                             R"("frame":[["a",2],[3,4]],"zOrder":0})";
    try {
        OrdaluxJSON::decoder().decode<WindowRecord>(json);
        FAIL() << "decoded";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch);
        EXPECT_EQ(error.codingPath(), "frame[0][0]");
        EXPECT_EQ(error.description().find("frame must be"), std::string::npos);
    }
}

TEST(OrdaluxJSONEncoder, PrettySortedEscapedWithIntegersForWholeNumbers) {
    WindowRecord window{
        "Preview", "com.apple.Preview", "/Users/me/a.pdf", "D-1", Rect::make(0, 25, 1440.5, -0.0), 3};
    window.unitCell = Rect::make(0, 0, 0.5, 1);
    const std::string text = OrdaluxJSON::encoder().encode(window);
    EXPECT_EQ(
        text,
        "{\n"
        "  \"appName\": \"Preview\",\n"
        "  \"bundleID\": \"com.apple.Preview\",\n"
        "  \"displayUUID\": \"D-1\",\n"
        "  \"frame\": [\n    [\n      0,\n      25\n    ],\n    [\n      1440.5,\n      -0.0\n    ]\n  ],\n"
        "  \"title\": \"\\/Users\\/me\\/a.pdf\",\n"
        "  \"unitCell\": [\n    [\n      0,\n      0\n    ],\n    [\n      0.5,\n      1\n    ]\n  ],\n"
        "  \"zOrder\": 3\n"
        "}");
    // A standard reader gives the same value back, escaped slashes included.
    EXPECT_EQ(OrdaluxJSON::decoder().decode<WindowRecord>(text), window);
    EXPECT_EQ(Json::parse(text)["title"], "/Users/me/a.pdf");
}

TEST(OrdaluxJSONEncoder, LongTextIsDumpsOwnWithEscapedSlashesWhateverSizeIsExpected) {
    // Slashes on both sides of every internal chunk boundary, many levels deep.
    Json json = Json::object();
    std::string path;
    for (int i = 0; i < 9000; ++i) path += i % 3 ? "ab/" : "/\u00e9";
    json["path"] = path;
    Json nested = Json::array();
    for (int i = 0; i < 500; ++i) nested = Json::array({std::move(nested), "x/y", i, 0.25 * i});
    json["nested"] = nested;
    std::string expected;
    for (char c : json.dump(2)) {
        if (c == '/') expected += '\\';
        expected += c;
    }
    for (std::size_t expectedSize : {std::size_t{0}, std::size_t{10}, expected.size(), expected.size() * 3})
        EXPECT_EQ(OrdaluxJSON::encoder().render(json, expectedSize), expected) << expectedSize;
}

TEST(OrdaluxJSONEncoder, EveryDoubleReadsBackToTheSameValue) {
    for (double value : {0.1, 1e-300, 1e300, -123456.789, 9007199254740993.0, 4503599627370496.5,
                         std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()}) {
        const std::string text = OrdaluxJSON::encoder().render(OrdaluxJSON::number(value));
        EXPECT_EQ(OrdaluxJSON::decoder().decode<double>(text), value) << text;
    }
}

TEST(OrdaluxJSONEncoder, FailsInsteadOfWritingNullOrBrokenText) {
    for (double bad :
         {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        WindowRecord window{"a", "b", "t", "d", Rect::make(0, 0, bad, 10), 0};
        EXPECT_THROW(OrdaluxJSON::encoder().encode(window), EncodingError);
        window.frame = Rect::make(0, 0, 1, 1);
        window.unitCell = Rect::make(bad, 0, 1, 1);
        EXPECT_THROW(OrdaluxJSON::encoder().encode(window), EncodingError);
    }
    WindowRecord notUtf8{"a", "b", "caf\xC3", "d", Rect::make(0, 0, 1, 1), 0};
    EXPECT_THROW(OrdaluxJSON::encoder().encode(notUtf8), EncodingError);
}

struct NumberCase {
    const char* json;
    bool fitsInt64;
    bool fitsUInt32;
};

TEST(OrdaluxJSONDecoder, IntegersAreRangeCheckedNeverConvertedBlindly) {
    const NumberCase cases[] = {
        {"0", true, true},
        {"1.0", true, true},
        {"1e2", true, true},
        {"1.5", false, false},
        {"-1", true, false},
        {"4294967295", true, true},
        {"4294967296", true, false},
        {"9223372036854775807", true, false},
        {"9223372036854775808", false, false},
        {"-9223372036854775808", true, false},
        // Beyond int64 although the parser rounds each to the double -2^63, which would fit: the
        // decision is taken from the number's own text.
        {"-9223372036854775809", false, false},
        {"-9223372036854775809.0", false, false},
        {"-92233720368547758090e-1", false, false},
        {"-9223372036854775808.0", true, false},
        {"-9.223372036854775808e18", true, false},
        {"-9223372036854775808000e-3", true, false},
        // Fractions too small for a double are still fractions.
        {"1.0000000000000000001", false, false},
        {"4294967295.00000000001", false, false},
        {"4294967295.000000000000", true, true},
        {"18446744073709551616", false, false},
        {"18446744073709551615", false, false},
        {"1e30", false, false},
        {"-1e30", false, false},
        {"9.2233720368547758e18", false, false},  // 2^63 as a double
    };
    for (const auto& c : cases) {
        bool int64 = true, uint32 = true;
        try {
            OrdaluxJSON::decoder().decode<std::int64_t>(c.json);
        } catch (const DecodingError& error) {
            int64 = false;
            EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted) << c.json;
        }
        try {
            OrdaluxJSON::decoder().decode<std::uint32_t>(c.json);
        } catch (const DecodingError&) {
            uint32 = false;
        }
        EXPECT_EQ(int64, c.fitsInt64) << c.json;
        EXPECT_EQ(uint32, c.fitsUInt32) << c.json;
    }
    EXPECT_EQ(OrdaluxJSON::decoder().decode<std::int64_t>("-9223372036854775808"),
              std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(OrdaluxJSON::decoder().decode<std::uint32_t>("4294967295"), 4294967295u);
    EXPECT_THROW(OrdaluxJSON::decoder().decode<double>("1e999"), DecodingError);
}

TEST(OrdaluxJSONDecoder, ARoundedIntegerFailsTheFileButStillReadsAsADouble) {
    try {
        OrdaluxJSON::decoder().decode<UsageData>(
            R"({"deskIDs":[],"firstRecordedAt":"2025-01-31T08:05:09Z","restores":0,"sceneSwitches":0,)"
            R"("stashUses":0,"undoUses":0,"windowsPutBack":-9223372036854775809})");
        FAIL() << "decoded";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(error.description(),
                  "windowsPutBack: number -9223372036854775809 does not fit in a 64-bit integer");
    }
    // Deep inside arrays and objects the number is still found by its place.
    EXPECT_THROW(OrdaluxJSON::decoder().decode<std::vector<std::vector<std::int64_t>>>(
                     "[[1, 2], [3, 18446744073709551615.5, 4]]"),
                 DecodingError);
    EXPECT_EQ(OrdaluxJSON::decoder().decode<std::vector<std::vector<std::int64_t>>>("[[1, 2], [3, 4.0]]"),
              (std::vector<std::vector<std::int64_t>>{{1, 2}, {3, 4}}));
    // Where a double is wanted, the rounded value is the value.
    EXPECT_EQ(OrdaluxJSON::decoder().decode<std::vector<double>>("[1, -9223372036854775809]"),
              (std::vector<double>{1, -9223372036854775808.0}));
}

TEST(OrdaluxJSONDecoder, ErrorsNameTheirPathAndKind) {
    struct Case {
        const char* json;
        DecodingError::Kind kind;
        const char* description;
    };
    const Case cases[] = {
        {R"({"keyCode":1})", DecodingError::Kind::keyNotFound, "no value for key \"modifiers\""},
        {R"({"keyCode":null,"modifiers":0})", DecodingError::Kind::valueNotFound,
         "keyCode: expected a number but found null"},
        {R"({"keyCode":"1","modifiers":0})", DecodingError::Kind::typeMismatch,
         "keyCode: expected a number but found text"},
        {R"([1,2])", DecodingError::Kind::typeMismatch, "expected an object but found an array"},
        {R"({"keyCode":1,"modifiers":-256})", DecodingError::Kind::dataCorrupted,
         "modifiers: number -256 does not fit in an unsigned 32-bit integer"},
    };
    for (const auto& c : cases) {
        try {
            OrdaluxJSON::decoder().decode<HotKeyCombo>(c.json);
            FAIL() << c.json;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.json;
            EXPECT_EQ(error.description(), c.description);
        }
    }
    try {
        OrdaluxJSON::decoder().decode<HotKeyCombo>("");
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.description().rfind("not valid JSON: ", 0), 0u) << error.description();
    }
}

}  // namespace
}  // namespace ordalux
