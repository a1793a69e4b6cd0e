#include "platform/linux/FileUserDefaults.h"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fstream>
#include <set>

#include "platform/linux/LinuxFiles.h"
#include "support/TestDataHome.h"

namespace ordalux {
namespace {

using ::testing::ElementsAre;

class FileUserDefaultsTest : public ::testing::Test {
  protected:
    testsupport::TestDataHome home;
    std::filesystem::path file = home.dataDir().parent_path() / "config" / "Ordalux" / "preferences.json";

    void write(const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    std::string read() {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(FileUserDefaultsTest, ValuesSurviveARelaunchWithTheirKindsAndDefaultsStayUnwritten) {
    {
        FileUserDefaults defaults(file);
        defaults.registerDefaults({{"enabled", true}, {"displaySettleSeconds", 1.5}});
        EXPECT_TRUE(defaults.boolValue("enabled"));
        defaults.set("hasOnboarded", true);
        defaults.set("triggerCountdownSeconds", std::int64_t{5});
        defaults.set("displaySettleSeconds", 2.0);
        defaults.set("lastActiveDay", std::string("2026-01-01"));
        defaults.set("stashHotKey", DefaultsData{'{', '}', 0, 0xff});
        defaults.set("gone", true);
        defaults.remove("gone");
    }
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    FileUserDefaults again(file);
    EXPECT_FALSE(again.object("enabled"));
    EXPECT_EQ(again.object("hasOnboarded"), DefaultsValue(true));
    EXPECT_EQ(again.object("triggerCountdownSeconds"), DefaultsValue(std::int64_t{5}));
    EXPECT_EQ(again.object("displaySettleSeconds"), DefaultsValue(2.0));
    EXPECT_EQ(again.stringValue("lastActiveDay"), "2026-01-01");
    EXPECT_EQ(again.dataValue("stashHotKey"), (DefaultsData{'{', '}', 0, 0xff}));
    EXPECT_FALSE(again.stringValue("stashHotKey"));
    EXPECT_FALSE(again.object("gone"));
}

TEST_F(FileUserDefaultsTest, EntriesOfAnotherShapeAreIgnored) {
    write(R"({"a": [1], "b": {"data": "not base64!"}, "c": {"data": "AA==", "x": 1},
              "d": 18446744073709551615, "e": null, "f": {"data": "AAE="}, "g": -3})");
    FileUserDefaults defaults(file);
    for (const char* key : {"a", "b", "c", "d", "e"}) EXPECT_FALSE(defaults.object(key)) << key;
    EXPECT_EQ(defaults.dataValue("f"), (DefaultsData{0, 1}));
    EXPECT_EQ(defaults.object("g"), DefaultsValue(std::int64_t{-3}));
    EXPECT_TRUE(home.logLines().empty());
}

TEST_F(FileUserDefaultsTest, UnreadableFileIsSetAsideUnderANameOfItsOwnAndTheStoreStartsEmpty) {
    std::vector<std::string> texts = {"{\"enabled\": tru", "[true]", "\xff\xfe"};
    for (const std::string& text : texts) {
        write(text);
        FileUserDefaults defaults(file);
        EXPECT_FALSE(defaults.object("enabled")) << text;
        EXPECT_FALSE(std::filesystem::exists(file));
        defaults.set("enabled", false);
        EXPECT_EQ(FileUserDefaults(file).object("enabled"), DefaultsValue(false));
        std::filesystem::remove(file);
    }
    // Every bad file is kept: a later one never replaces one set aside before.
    std::set<std::string> aside;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        const std::string name = entry.path().filename().string();
        ASSERT_TRUE(name.starts_with("preferences.json.corrupt-")) << name;
        std::ifstream in(entry.path());
        aside.insert(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    EXPECT_EQ(aside, std::set<std::string>(texts.begin(), texts.end()));
    ASSERT_EQ(home.logLines().size(), 3u);
    EXPECT_TRUE(home.logLines()[1].starts_with(
        "preferences: " + file.string() +
        " unreadable (not a JSON object), set aside as preferences.json.corrupt-"))
        << home.logLines()[1];
}

TEST_F(FileUserDefaultsTest, SavesThroughALinkKeepTheLinkAndTheFilesPermissions) {
    const auto target = file.parent_path().parent_path() / "dotfiles" / "ordalux.json";
    std::filesystem::create_directories(target.parent_path());
    std::ofstream(target) << "{\"hasOnboarded\": true}";
    ::chmod(target.c_str(), 0640);
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::create_symlink(target, file);

    FileUserDefaults defaults(file);
    EXPECT_TRUE(defaults.boolValue("hasOnboarded"));
    defaults.set("tipDismissed", true);
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_TRUE(FileUserDefaults(target).boolValue("tipDismissed"));
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(FileUserDefaultsTest, TemporariesOfSavesCutOffAreRemovedAtTheNextStart) {
    std::filesystem::create_directories(file.parent_path());
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    const std::vector<std::string> leftovers = {".preferences.json.a1B2c3",
                                                ".preferences.json.tmp-999999999-1a2b"};
    for (const std::string& name : leftovers) {
        std::ofstream(file.parent_path() / name) << "{}";
        std::filesystem::last_write_time(file.parent_path() / name, old);
    }
    // Not ours, or too young to be sure: kept.
    const std::vector<std::string> kept = {".preferences.json.fresh1", ".other.json.a1B2c3",
                                           "preferences.json.a1B2c3"};
    for (const std::string& name : kept) std::ofstream(file.parent_path() / name) << "{}";
    std::filesystem::last_write_time(file.parent_path() / kept[1], old);
    std::filesystem::last_write_time(file.parent_path() / kept[2], old);

    FileUserDefaults defaults(file);
    defaults.set("enabled", true);
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        names.insert(entry.path().filename().string());
    std::set<std::string> expected(kept.begin(), kept.end());
    expected.insert("preferences.json");
    EXPECT_EQ(names, expected);
}

TEST_F(FileUserDefaultsTest, FileSpoiltWhileRunningGivesWayToWhatThisCopyHolds) {
    FileUserDefaults defaults(file);
    defaults.set("hasOnboarded", true);
    write("garbage");
    defaults.set("tipDismissed", true);
    FileUserDefaults again(file);
    EXPECT_TRUE(again.boolValue("hasOnboarded"));
    EXPECT_TRUE(again.boolValue("tipDismissed"));
}

TEST_F(FileUserDefaultsTest, TwoCopiesKeepEachOthersChanges) {
    FileUserDefaults first(file), second(file);
    first.set("ordalux.analytics.sessionOpen", true);
    second.set("ordalux.analytics.sessionOwner", std::string("B"));
    first.set("tipDismissed", true);

    EXPECT_FALSE(second.object("tipDismissed"));
    second.synchronize();
    EXPECT_EQ(second.object("tipDismissed"), DefaultsValue(true));
    FileUserDefaults third(file);
    EXPECT_EQ(third.stringValue("ordalux.analytics.sessionOwner"), "B");
    EXPECT_TRUE(third.boolValue("ordalux.analytics.sessionOpen"));
}

TEST_F(FileUserDefaultsTest, WriteFailureIsLoggedOnceAndTheValueKeptForThisRun) {
    std::filesystem::create_directories(file.parent_path().parent_path());
    std::ofstream(file.parent_path()) << "a file where the folder should be";
    FileUserDefaults defaults(file);
    defaults.set("enabled", false);
    for (int i = 0; i < 4; ++i) defaults.set("count", std::int64_t{i});
    EXPECT_EQ(defaults.object("enabled"), DefaultsValue(false));
    ASSERT_EQ(home.logLines().size(), 1u);
    EXPECT_TRUE(home.logLines()[0].starts_with("preferences: could not write " + file.string() + ": "));

    // Once a write succeeds, a new failure is told again.
    std::filesystem::remove(file.parent_path());
    defaults.set("enabled", true);
    EXPECT_EQ(FileUserDefaults(file).object("enabled"), DefaultsValue(true));
    std::filesystem::remove_all(file.parent_path());
    std::ofstream(file.parent_path()) << "again";
    defaults.set("enabled", false);
    defaults.set("enabled", true);
    EXPECT_EQ(home.logLines().size(), 2u);
}

// On a full or read-only disk the log line about it may be lost too: the first failure also
// reaches standard error, once, as the stores' failures do.
TEST_F(FileUserDefaultsTest, TheFirstWriteFailureAlsoGoesToStandardError) {
    std::filesystem::create_directories(file.parent_path().parent_path());
    std::ofstream(file.parent_path()) << "a file where the folder should be";
    FileUserDefaults defaults(file);
    ::testing::internal::CaptureStderr();
    defaults.set("enabled", false);
    for (int i = 0; i < 3; ++i) defaults.set("count", std::int64_t{i});
    // Another failure after a success is logged again, but standard error heard of one already.
    std::filesystem::remove(file.parent_path());
    defaults.set("enabled", true);
    std::filesystem::remove_all(file.parent_path());
    std::ofstream(file.parent_path()) << "again";
    defaults.set("enabled", false);
    const std::string told = ::testing::internal::GetCapturedStderr();
    const auto lines = home.logLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(told, lines[0] + "\n");
    EXPECT_TRUE(told.starts_with("preferences: could not write " + file.string() + ": ")) << told;
}

TEST(Base64Test, RoundTripsAndRejectsMalformedText) {
    for (std::size_t n = 0; n < 7; ++n) {
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 0; i < n; ++i) bytes.push_back(static_cast<std::uint8_t>(250 + i));
        EXPECT_EQ(LinuxFiles::base64Decode(LinuxFiles::base64Encode(bytes)), bytes) << n;
    }
    EXPECT_EQ(LinuxFiles::base64Encode({'M', 'a'}), "TWE=");
    for (const char* bad : {"TWE", "T=E=", "TW=E", "TWE*", "====", "TWE=TWE="})
        EXPECT_FALSE(LinuxFiles::base64Decode(bad)) << bad;
}

}  // namespace
}  // namespace ordalux
