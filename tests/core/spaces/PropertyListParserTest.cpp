#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "core/base/OrdaluxJSON.h"
#include "core/spaces/PropertyListParser.h"
#include "core/spaces/SpacesPlist.h"
#include "support/SpacesTestSupport.h"

namespace ordalux {
namespace {

using Dict = PropertyList::Dictionary;
using Array = PropertyList::Array;
using Bytes = std::vector<std::uint8_t>;

Bytes fromHex(const std::string& hex) {
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

Bytes fromText(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A small binary file: the objects' bytes in order, one-byte offsets and references.
Bytes binaryPlist(const std::vector<Bytes>& objects, std::uint8_t top = 0) {
    Bytes out = fromText("bplist00");
    std::vector<std::uint8_t> offsets;
    for (const Bytes& object : objects) {
        offsets.push_back(static_cast<std::uint8_t>(out.size()));
        out.insert(out.end(), object.begin(), object.end());
    }
    const std::size_t table = out.size();
    out.insert(out.end(), offsets.begin(), offsets.end());
    Bytes trailer(32, 0);
    trailer[6] = 1;
    trailer[7] = 1;
    trailer[15] = static_cast<std::uint8_t>(objects.size());
    trailer[23] = top;
    trailer[31] = static_cast<std::uint8_t>(table);
    out.insert(out.end(), trailer.begin(), trailer.end());
    return out;
}

Date utc(int y, unsigned m, unsigned d, int hh, int mm, int ss) {
    namespace chrono = std::chrono;
    return Date{chrono::duration_cast<Date::duration>(
        chrono::sys_days{chrono::year{y} / chrono::month{m} / chrono::day{d}}.time_since_epoch() +
        chrono::hours{hh} + chrono::minutes{mm} + chrono::seconds{ss})};
}

// Written by a standard property-list encoder from the same data as `domainXML`, with
// an integer above the signed 64-bit range added ("huge").
const std::string domainBinaryHex =
    "62706c6973743030da0102030405060708090a0b22262728292a2b2c2d5f101a537061636573446973706c6179436f6e6669"
    "6775726174696f6e5c6170702d62696e64696e67735e7370616e732d646973706c617973547768656e54626c6f6255726174"
    "696f536e656753626967546875676555656d6f6a69d10c0d5f100f4d616e6167656d656e742044617461d10e0f584d6f6e69"
    "746f7273a110d311121314151b5f1012446973706c6179204964656e7469666965725d43757272656e742053706163655653"
    "7061636573544d61696ed3161718191a1a54757569645e4d616e61676564537061636549445469643634501001a21c1fd416"
    "17181d191a1a1e54747970651000d41617181d2021211e660037004300310044002d00c91009d2232420255f1010636f6d2e"
    "6170706c652e5361666172695f1010434f4d2e6170706c652e736166617269556f74686572083341c5c900eb800000430001"
    "fe233ff800000000000013ffffffffffffffd6130000010000000000140000000000000000800000000000000565d83dde00"
    "0020006f006b0008001d003a00470056005b00600066006a006e00730079007c008e0091009a009c00a300b800c600cd00d2"
    "00d900de00ed00f200f300f500f80101010601080111011e012001250138014b01510152015b015f01680171017a018b0000"
    "000000000201000000000000002e00000000000000000000000000000196";

const std::string domainXML = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>SpacesDisplayConfiguration</key>
	<dict>
		<key>Management Data</key>
		<dict>
			<key>Monitors</key>
			<array>
				<dict>
					<key>Display Identifier</key>
					<string>Main</string>
					<key>Current Space</key>
					<dict>
						<key>uuid</key>
						<string></string>
						<key>ManagedSpaceID</key>
						<integer>1</integer>
						<key>id64</key>
						<integer>1</integer>
					</dict>
					<key>Spaces</key>
					<array>
						<dict>
							<key>uuid</key>
							<string/>
							<key>ManagedSpaceID</key>
							<integer>1</integer>
							<key>id64</key>
							<integer>1</integer>
							<key>type</key>
							<integer>0</integer>
						</dict>
						<!-- the second Desktop -->
						<dict>
							<key>uuid</key>
							<string>7C1D-&#xC9;</string>
							<key>ManagedSpaceID</key>
							<integer>9</integer>
							<key>id64</key>
							<integer>0x9</integer>
							<key>type</key>
							<integer>0</integer>
						</dict>
					</array>
				</dict>
			</array>
		</dict>
	</dict>
	<key>app-bindings</key>
	<dict>
		<key>com.apple.Safari</key>
		<string>7C1D-É</string>
		<key>COM.apple.safari</key>
		<string><![CDATA[oth]]>er</string>
	</dict>
	<key>spans-displays</key>
	<false/>
	<key>when</key>
	<date>2024-03-01T12:30:15Z</date>
	<key>blob</key>
	<data>
	AAH+
	</data>
	<key>ratio</key>
	<real>1.5</real>
	<key>neg</key>
	<integer>-42</integer>
	<key>big</key>
	<integer>1099511627776</integer>
	<key>huge</key>
	<integer>9223372036854775813</integer>
	<key>emoji</key>
	<string>&#x1F600; ok</string>
</dict>
</plist>
)";

PropertyList expectedDomain() {
    const Dict space1{{"uuid", ""}, {"ManagedSpaceID", 1}, {"id64", 1}, {"type", 0}};
    const Dict space9{{"uuid", "7C1D-\u00C9"}, {"ManagedSpaceID", 9}, {"id64", 9}, {"type", 0}};
    const Dict monitor{{"Display Identifier", "Main"},
                       {"Current Space", Dict{{"uuid", ""}, {"ManagedSpaceID", 1}, {"id64", 1}}},
                       {"Spaces", Array{space1, space9}}};
    return Dict{
        {"SpacesDisplayConfiguration", Dict{{"Management Data", Dict{{"Monitors", Array{monitor}}}}}},
        {"app-bindings", Dict{{"com.apple.Safari", "7C1D-\u00C9"}, {"COM.apple.safari", "other"}}},
        {"spans-displays", false},
        {"when", utc(2024, 3, 1, 12, 30, 15)},
        {"blob", PropertyList::Data{0x00, 0x01, 0xFE}},
        {"ratio", 1.5},
        {"neg", -42},
        {"big", std::int64_t{1} << 40},
        // 2^63 + 5 does not fit a signed integer; it keeps its 64 bits.
        {"huge", std::numeric_limits<std::int64_t>::min() + 5},
        {"emoji", "\U0001F600 ok"},
    };
}

TEST(PropertyListParser, ReadsTheBinaryForm) {
    const auto parsed = PropertyListParser::parse(fromHex(domainBinaryHex));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, expectedDomain());
}

TEST(PropertyListParser, ReadsTheXMLForm) {
    const auto parsed = PropertyListParser::parse(fromText(domainXML));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, expectedDomain());
}

TEST(PropertyListParser, XMLScalars) {
    auto value = [](std::string body) {
        return PropertyListParser::parse(fromText("<plist>" + body + "</plist>"));
    };
    EXPECT_EQ(value("<true/>"), PropertyList(true));
    EXPECT_EQ(value("<false></false>"), PropertyList(false));
    EXPECT_EQ(value("<integer> +12 </integer>"), PropertyList(12));
    EXPECT_EQ(value("<integer>-9223372036854775808</integer>"),
              PropertyList(std::numeric_limits<std::int64_t>::min()));
    EXPECT_EQ(value("<real>-2.5e3</real>"), PropertyList(-2500.0));
    EXPECT_EQ(value("<real>+infinity</real>"), PropertyList(std::numeric_limits<double>::infinity()));
    EXPECT_TRUE(std::isnan(*value("<real>nan</real>")->real()));
    EXPECT_EQ(value("<string>a &lt;b&gt; &amp; &quot;c&apos; &#65;</string>"),
              PropertyList("a <b> & \"c' A"));
    EXPECT_EQ(value("<data></data>"), PropertyList(PropertyList::Data{}));
    EXPECT_EQ(value("<dict/>"), PropertyList(Dict{}));
    EXPECT_EQ(value("<array/>"), PropertyList(Array{}));
    // A repeated key keeps its first place and takes the last value.
    EXPECT_EQ(value("<dict><key>a</key><integer>1</integer><key>b</key><true/><key>a</key><integer>3</"
                    "integer></dict>"),
              PropertyList(Dict{{"a", 3}, {"b", true}}));
    // A bare value without the plist element.
    EXPECT_EQ(PropertyListParser::parse(fromText("\xEF\xBB\xBF<string>x</string>\n")), PropertyList("x"));
}

struct BadCase {
    std::string name;
    Bytes bytes;
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << "rejected property list \"" << c.name << "\" of " << c.bytes.size() << " bytes";
}

class PropertyListParserRejects : public ::testing::TestWithParam<BadCase> {};

TEST_P(PropertyListParserRejects, Damaged) {
    EXPECT_EQ(PropertyListParser::parse(GetParam().bytes), std::nullopt);
}

Bytes xml(const std::string& body) { return fromText("<plist version=\"1.0\">" + body + "</plist>"); }

Bytes truncatedBinary() {
    Bytes b = fromHex(domainBinaryHex);
    b.resize(b.size() > 40 ? b.size() - 40 : 0);
    return b;
}

Bytes binaryWithBadOffset() {
    Bytes b = fromHex(domainBinaryHex);
    b[b.size() - 1] = 0xFF;  // the offset table lies past the trailer
    return b;
}

std::string nested(int levels) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += "<array>";
    for (int i = 0; i < levels; ++i) s += "</array>";
    return s;
}

// Arrays that each hold the next level twice.
Bytes sharedLevels(std::uint8_t levels) {
    std::vector<Bytes> objects;
    for (std::uint8_t i = 0; i < levels; ++i)
        objects.push_back({0xA2, static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(i + 1)});
    objects.push_back({0x10, 0x01});
    return binaryPlist(objects);
}

// The two forms of one file read alike: dates far from today (years 1 and 4001 are common
// "never" dates) and integers up to 2^64 - 1, which keep their 64 bits.
TEST(PropertyListParser, BothFormsAgreeOnFarDatesAndLargeIntegers) {
    constexpr double referenceDate = 978307200;  // 2001-01-01T00:00:00Z
    auto binaryDate = [&](Date date) {
        const auto bits =
            std::bit_cast<std::uint64_t>(static_cast<double>(unixSeconds(date)) - referenceDate);
        Bytes object(9, 0x33);
        for (std::size_t i = 0; i < 8; ++i) object[1 + i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
        return binaryPlist({object});
    };
    for (const Date date : {utc(1, 1, 1, 0, 0, 0), utc(1600, 2, 29, 23, 59, 59), utc(4001, 1, 1, 0, 0, 0),
                            utc(9999, 12, 31, 23, 59, 59)}) {
        const std::string text = OrdaluxJSON::iso.string(date);
        const auto xmlDate = PropertyListParser::parse(xml("<date>" + text + "</date>"));
        ASSERT_TRUE(xmlDate.has_value()) << text;
        EXPECT_EQ(xmlDate->date(), date) << text;
        EXPECT_EQ(PropertyListParser::parse(binaryDate(date)), xmlDate) << text;
    }

    struct IntegerCase {
        const char* xmlText;
        Bytes binaryObject;  // a 16-byte integer object, as writers store values above 2^63 - 1
        std::int64_t value;
    };
    auto wide = [](const Bytes& low) {
        Bytes object(17, 0);
        object[0] = 0x14;
        for (std::size_t i = 0; i < low.size() && i < 8; ++i) object[9 + i] = low[i];
        return object;
    };
    for (const IntegerCase& c : {
             IntegerCase{"18446744073709551615", wide(Bytes(8, 0xFF)), -1},
             IntegerCase{"9223372036854775808", wide({0x80, 0, 0, 0, 0, 0, 0, 0}),
                         std::numeric_limits<std::int64_t>::min()},
             IntegerCase{"0xFFFFFFFFFFFFFFFE", wide({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}), -2},
         }) {
        const auto fromXML =
            PropertyListParser::parse(xml(std::string("<integer>") + c.xmlText + "</integer>"));
        EXPECT_EQ(fromXML, PropertyList(c.value)) << c.xmlText;
        EXPECT_EQ(PropertyListParser::parse(binaryPlist({c.binaryObject})), fromXML) << c.xmlText;
    }
    // Beyond 64 bits there is nothing to keep.
    EXPECT_EQ(PropertyListParser::parse(xml("<integer>18446744073709551616</integer>")), std::nullopt);
    EXPECT_EQ(PropertyListParser::parse(xml("<integer>-9223372036854775809</integer>")), std::nullopt);
}

// Dictionaries are built in linear time; the rule for repeated keys is kept for every kind of
// key: the first place, the last value.
TEST(PropertyListDictionary, RepeatedKeysKeepTheirFirstPlaceAndLastValue) {
    const Dict dictionary = Dict::withEntries({{"a", 1},
                                               {PropertyList(1), "one"},
                                               {"1", "text one"},
                                               {"b", 2},
                                               {PropertyList(1), "uno"},
                                               {"a", 3},
                                               {PropertyList(true), "yes"}});
    const std::vector<Dict::Entry> expected{
        {"a", 3}, {PropertyList(1), "uno"}, {"1", "text one"}, {"b", 2}, {PropertyList(true), "yes"}};
    EXPECT_EQ(dictionary.entries(), expected);

    std::string body = "<dict>";
    for (int i = 0; i < 3000; ++i)
        body += "<key>k" + std::to_string(i % 1000) + "</key><integer>" + std::to_string(i) + "</integer>";
    body += "</dict>";
    const auto parsed = PropertyListParser::parse(xml(body));
    ASSERT_TRUE(parsed && parsed->dictionary());
    ASSERT_EQ(parsed->dictionary()->size(), 1000u);
    EXPECT_EQ(parsed->dictionary()->entries()[7].first, PropertyList("k7"));
    EXPECT_EQ(*parsed->dictionary()->find("k7"), PropertyList(2007));
}

TEST(PropertyListParser, SharedObjectsAreReadWhereEachIsReferred) {
    const Array pair{1, 1};
    EXPECT_EQ(PropertyListParser::parse(sharedLevels(2)), PropertyList(Array{pair, pair}));
    EXPECT_NE(PropertyListParser::parse(xml(nested(100))), std::nullopt);
}

// Thirty levels of arrays that each hold the next level twice.
Bytes selfExpanding() { return sharedLevels(30); }

INSTANTIATE_TEST_SUITE_P(
    Table, PropertyListParserRejects,
    ::testing::Values(BadCase{"Empty", {}}, BadCase{"NotAPlist", fromText("hello")},
                      BadCase{"TruncatedBinary", truncatedBinary()},
                      BadCase{"BinaryOffsetTableOutside", binaryWithBadOffset()},
                      BadCase{"BinaryArrayInsideItself", binaryPlist({{0xA1, 0x00}})},
                      BadCase{"BinaryDictionaryInsideItself", binaryPlist({{0xD1, 0x01, 0x00}, {0x51, 'k'}})},
                      BadCase{"BinaryReferenceOutOfRange", binaryPlist({{0xA1, 0x05}})},
                      BadCase{"BinaryStringLongerThanFile", binaryPlist({{0x5E, 'a', 'b'}})},
                      BadCase{"BinaryNonAsciiInAsciiString", binaryPlist({{0x51, 0xC9}})},
                      BadCase{"BinaryKeyedArchiveUID", binaryPlist({{0x80, 0x01}})},
                      BadCase{"BinaryTopOutOfRange", binaryPlist({{0x09}}, 3)},
                      BadCase{"BinarySelfExpanding", selfExpanding()},
                      BadCase{"XMLUnclosed", xml("<dict><key>a</key><string>x</string>")},
                      BadCase{"XMLWrongClosingTag", xml("<array><string>x</array>")},
                      BadCase{"XMLKeyWithoutValue", xml("<dict><key>a</key></dict>")},
                      BadCase{"XMLValueWithoutKey", xml("<dict><string>a</string></dict>")},
                      BadCase{"XMLUnknownElement", xml("<number>1</number>")},
                      BadCase{"XMLUnknownEntity", xml("<string>&nbsp;</string>")},
                      BadCase{"XMLIntegerNotANumber", xml("<integer>12a</integer>")},
                      BadCase{"XMLIntegerTooLarge", xml("<integer>18446744073709551616</integer>")},
                      BadCase{"XMLRealNotANumber", xml("<real>one</real>")},
                      BadCase{"XMLBadDate", xml("<date>2024-02-30T00:00:00Z</date>")},
                      BadCase{"XMLBadBase64", xml("<data>AA*=</data>")},
                      BadCase{"XMLTrailingContent", fromText("<plist><true/></plist><true/>")},
                      BadCase{"XMLTwoValues", xml("<true/><false/>")},
                      BadCase{"XMLInvalidUtf8", xml("<string>\xC3</string>")},
                      BadCase{"XMLTooDeep", xml(nested(600))}),
    [](const auto& info) { return info.param.name; });

TEST(SpacesPlistFromBytes, ReadsTheDomainFile) {
    const SpacesResult spaces = SpacesPlist::liveSpacesFromBytes(fromHex(domainBinaryHex));
    EXPECT_EQ(spaces, SpacesResult(std::vector<SpaceInfo>{{"Main", 1, "", 1, true},
                                                          {"Main", 2, "7C1D-\u00C9", 9, false}}));
    EXPECT_EQ(SpacesPlist::liveSpacesFromBytes(fromText(domainXML)), spaces);

    const BindingsResult bindings = SpacesPlist::bindingsFromBytes(fromText(domainXML));
    // The two keys clash after lower-casing; the one read first wins.
    EXPECT_EQ(bindings, BindingsResult(Bindings{{"com.apple.safari", "7C1D-\u00C9"}}));
    EXPECT_EQ(SpacesPlist::bindingsFromBytes(fromHex(domainBinaryHex)), bindings);
}

struct BytesCase {
    std::string name;
    Bytes bytes;
    SpacesResult spaces;
    BindingsResult bindings;
};

void PrintTo(const BytesCase& c, std::ostream* os) {
    *os << "Spaces preferences \"" << c.name << "\" of " << c.bytes.size() << " bytes";
}

class SpacesPlistFromBadBytes : public ::testing::TestWithParam<BytesCase> {};

TEST_P(SpacesPlistFromBadBytes, GivesThePartsOutcome) {
    EXPECT_EQ(SpacesPlist::liveSpacesFromBytes(GetParam().bytes), GetParam().spaces);
    EXPECT_EQ(SpacesPlist::bindingsFromBytes(GetParam().bytes), GetParam().bindings);
}

const SpacesResult notAPlist = SpacesPlistError::notAPlist;
const SpacesResult missingData = SpacesPlistError::missingManagementData;
const BindingsResult bindingsNotAPlist = SpacesPlistError::notAPlist;

INSTANTIATE_TEST_SUITE_P(
    Table, SpacesPlistFromBadBytes,
    ::testing::Values(
        BytesCase{"Garbage", fromText("{}"), notAPlist, bindingsNotAPlist},
        BytesCase{"TopLevelList", xml("<array><dict/></array>"), notAPlist, bindingsNotAPlist},
        BytesCase{"TopLevelKeyedByNumbers", binaryPlist({{0xD1, 0x01, 0x02}, {0x10, 0x01}, {0x09}}),
                  notAPlist, bindingsNotAPlist},
        BytesCase{"EmptyDomain", xml("<dict/>"), missingData, Bindings{}},
        BytesCase{"ConfigurationNotADictionary",
                  xml("<dict><key>SpacesDisplayConfiguration</key><string>x</string></dict>"), missingData,
                  Bindings{}},
        BytesCase{"NoManagementData", xml("<dict><key>SpacesDisplayConfiguration</key><dict/></dict>"),
                  missingData, Bindings{}},
        BytesCase{"NoMonitors",
                  xml("<dict><key>SpacesDisplayConfiguration</key><dict><key>Management Data</key><dict>"
                      "<key>x</key><true/></dict></dict></dict>"),
                  missingData, Bindings{}},
        BytesCase{
            "BindingsMistyped",
            xml("<dict><key>app-bindings</key><dict><key>com.a</key><integer>1</integer></dict></dict>"),
            missingData, Bindings{}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace ordalux
