#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ostream>

#include "core/automation/TriggerStore.h"
#include "core/automation/VideoLinkDetector.h"
#include "support/PersistTestSupport.h"

namespace ordalux {
namespace {

using namespace persisttest;

const Uuid kTriggerA = *Uuid::fromString("11111111-1111-4111-8111-111111111111");
const Uuid kTriggerB = *Uuid::fromString("22222222-2222-4222-8222-222222222222");
const Uuid kScene = *Uuid::fromString("AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA");

TEST(TriggerKindTest, DescriptionsReadAsTheSettingsRowsShowThem) {
    const std::vector<std::pair<TriggerKind, std::string>> cases{
        {TriggerKind::time(9, 5, {2, 3, 4, 5, 6}), "At 9:05 every weekday"},
        {TriggerKind::time(9, 5), "At 9:05 every day"},
        {TriggerKind::time(9, 5, {1, 7}), "At 9:05 on Sun, Sat"},
        {TriggerKind::time(9, 5, {1, 2, 3, 4, 5, 6, 7}), "At 9:05 on Sun, Mon, Tue, Wed, Thu, Fri, Sat"},
        {TriggerKind::time(0, 0), "At 0:00 every day"},
        {TriggerKind::time(17, 30, {3}), "At 17:30 on Tue"},
        {TriggerKind::time(9, 5, {6, 2}), "At 9:05 on Mon, Fri"},
        {TriggerKind::time(9, 5, {2, 3, 4, 5}), "At 9:05 on Mon, Tue, Wed, Thu"},
        {TriggerKind::time(9, 5, {9}), "At 9:05 on "},  // only a hand-edited file holds 9
        {TriggerKind::calendarVideo(5), "When a video meeting starts (5 min before)"},
    };
    for (const auto& [kind, text] : cases) EXPECT_EQ(kind.description(), text);
    EXPECT_EQ(TriggerKind::time(9, 5).analyticsName(), "time");
    EXPECT_EQ(TriggerKind::calendarVideo(5).analyticsName(), "calendar");
}

TEST(TriggerKindTest, EnabledCalendarTriggerTest) {
    std::vector<TriggerRecord> records{{kTriggerA, kScene, TriggerKind::calendarVideo(5), false},
                                       {kTriggerB, kScene, TriggerKind::time(9, 0), true}};
    EXPECT_FALSE(hasEnabledCalendarVideo(records));
    records[0].enabled = true;
    EXPECT_TRUE(hasEnabledCalendarVideo(records));
}

struct FileCase {
    const char* name;
    std::string kindJSON;  // the kind object of the one record, or the whole record when `whole`
    bool whole = false;
    std::optional<TriggerKind> decoded;  // nothing: the file is set aside
    const char* logged = "";             // part of the log line of a file set aside
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class TriggerFileReadingTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(TriggerFileReadingTest, ReadsTheRecordOrSetsTheWholeFileAside) {
    const FileCase& c = GetParam();
    PersistEnvironment env;
    fs::create_directories(env.dataDir());
    const std::string record =
        c.whole ? c.kindJSON
                : R"({"enabled": true, "id": "11111111-1111-4111-8111-111111111111", "kind": )" + c.kindJSON +
                      R"(, "sceneID": "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa", "note": 1})";
    // A good record first: one bad record must discard it too.
    writeBytes(
        env.file("triggers.json"),
        R"([{"enabled": false, "id": "22222222-2222-4222-8222-222222222222", "kind": {"calendarVideo": )"
        R"({"leadMinutes": 10}}, "sceneID": "AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA"}, )" +
            record + "]");
    TriggerStore store(PersistEnvironment::options());
    if (c.decoded) {
        ASSERT_EQ(store.all().size(), 2u);
        EXPECT_EQ(store.all()[1], (TriggerRecord{kTriggerA, kScene, *c.decoded, true}));
        EXPECT_EQ(env.folderEntries(), std::vector<std::string>{"triggers.json"});
    } else {
        EXPECT_TRUE(store.all().empty());
        EXPECT_EQ(env.folderEntries(), std::vector<std::string>{"triggers.json.corrupt-1738310709"});
        const auto lines = env.logLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].starts_with("store: triggers.json was corrupt, moved aside (")) << lines[0];
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerFileReadingTest,
    ::testing::Values(
        FileCase{"time", R"({"time": {"hour": 9, "minute": 5, "weekdays": [2, 3]}})", false,
                 TriggerKind::time(9, 5, {2, 3})},
        FileCase{"weekdays_read_as_a_set", R"({"time": {"hour": 9, "minute": 5, "weekdays": [6, 2, 2]}})",
                 false, TriggerKind::time(9, 5, {2, 6})},
        FileCase{"unknown_keys_ignored_everywhere",
                 R"({"calendarVideo": {"leadMinutes": 5, "x": true}, "other": {}})", false,
                 TriggerKind::calendarVideo(5)},
        FileCase{"kind_without_keys", "{}", false, std::nullopt,
                 "Invalid number of keys found, expected one."},
        FileCase{"kind_with_an_unknown_key_only", R"({"weekly": {}})", false, std::nullopt,
                 "Invalid number of keys found, expected one."},
        FileCase{"kind_with_both_keys",
                 R"({"time": {"hour": 9, "minute": 5, "weekdays": []}, "calendarVideo": {"leadMinutes": 5}})",
                 false, std::nullopt, "Invalid number of keys found, expected one."},
        FileCase{"payload_key_missing", R"({"time": {"hour": 9, "minute": 5}})", false, std::nullopt,
                 "weekdays"},
        FileCase{"payload_of_wrong_type", R"({"calendarVideo": {"leadMinutes": "5"}})", false, std::nullopt,
                 "leadMinutes"},
        FileCase{
            "record_without_enabled",
            R"({"id": "11111111-1111-4111-8111-111111111111", "kind": {"calendarVideo": {"leadMinutes": 5}},)"
            R"( "sceneID": "AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA"})",
            true, std::nullopt, "enabled"},
        FileCase{"record_with_a_bad_id",
                 R"({"enabled": true, "id": "nope", "kind": {"calendarVideo": {"leadMinutes": 5}},)"
                 R"( "sceneID": "AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA"})",
                 true, std::nullopt, "id"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TriggerStoreTest, WritesSortedKeysAndUpperCaseIdentifiers) {
    PersistEnvironment env;
    TriggerStore store(PersistEnvironment::options());
    store.add({kTriggerA, kScene, TriggerKind::time(9, 5, {6, 2}), true});
    EXPECT_EQ(readBytes(env.file("triggers.json")),
              "[\n"
              "  {\n"
              "    \"enabled\": true,\n"
              "    \"id\": \"11111111-1111-4111-8111-111111111111\",\n"
              "    \"kind\": {\n"
              "      \"time\": {\n"
              "        \"hour\": 9,\n"
              "        \"minute\": 5,\n"
              "        \"weekdays\": [\n"
              "          2,\n"
              "          6\n"
              "        ]\n"
              "      }\n"
              "    },\n"
              "    \"sceneID\": \"AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA\"\n"
              "  }\n"
              "]");
    EXPECT_EQ(TriggerStore(PersistEnvironment::options()).all(), store.all());
}

TEST(TriggerStoreTest, DuplicateIdsAndWhatEachChangeWrites) {
    PersistEnvironment env;
    TriggerStore store(PersistEnvironment::options());
    const TriggerRecord first{kTriggerA, kScene, TriggerKind::time(9, 0), true};
    store.add(first);
    store.add(first);
    store.add({kTriggerB, kScene, TriggerKind::calendarVideo(5), true});

    TriggerRecord changed = first;
    changed.enabled = false;
    store.update(changed);
    ASSERT_EQ(store.all().size(), 3u);
    EXPECT_EQ(store.all()[0], changed);  // only the first copy is replaced
    EXPECT_EQ(store.all()[1], first);

    const fs::path file = env.file("triggers.json");
    const auto inode = [&] {
        landSaves();
        struct stat info {};
        return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
    };
    auto before = inode();
    store.update({Uuid::random(), kScene, TriggerKind::time(1, 0), true});
    EXPECT_EQ(inode(), before) << "an update that matches nothing writes nothing";

    store.remove(Uuid::random());
    EXPECT_NE(inode(), before) << "a remove rewrites the file even when nothing matched";
    EXPECT_EQ(store.all().size(), 3u);

    store.remove(kTriggerA);
    EXPECT_EQ(store.all(),
              (std::vector<TriggerRecord>{{kTriggerB, kScene, TriggerKind::calendarVideo(5), true}}));
    EXPECT_TRUE(store.hasEnabledCalendarVideo());
    EXPECT_EQ(TriggerStore(PersistEnvironment::options()).all(), store.all());
}

TEST(VideoLinkDetectorTest, FindsMeetingHostsAnywhereInAnyCase) {
    EXPECT_TRUE(VideoLinkDetector::containsVideoLink("Standup https://us02web.zoom.us/j/123"));
    EXPECT_TRUE(VideoLinkDetector::containsVideoLink("Join: HTTPS://TEAMS.MICROSOFT.COM/l/meetup-join/x"));
    EXPECT_TRUE(VideoLinkDetector::containsVideoLink("teams.live.com/meet/1"));
    EXPECT_TRUE(VideoLinkDetector::containsVideoLink("meet.google.com/abc-defg-hij"));
    EXPECT_TRUE(VideoLinkDetector::containsVideoLink("acme.webex.com/meet/x"));
    EXPECT_TRUE(VideoLinkDetector::containsVideoLink("facetime.apple.com/join#v=1"));
    EXPECT_FALSE(VideoLinkDetector::containsVideoLink(""));
    EXPECT_FALSE(VideoLinkDetector::containsVideoLink("Lunch at the zoo, us at noon"));
    EXPECT_FALSE(VideoLinkDetector::containsVideoLink("zoom-us.example.com"));
}

}  // namespace
}  // namespace ordalux
