#include "platform/linux/FileUserDefaults.h"

#include <sys/stat.h>

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

TEST_F(FileUserDefaultsTest, UnreadableFileIsSetAsideAndTheStoreStartsEmpty) {
    for (const char* text : {"{\"enabled\": tru", "[true]", "\xff\xfe"}) {
        write(text);
        FileUserDefaults defaults(file);
        EXPECT_FALSE(defaults.object("enabled")) << text;
        EXPECT_FALSE(std::filesystem::exists(file));
        auto aside = file;
        aside += ".corrupt";
        EXPECT_TRUE(std::filesystem::exists(aside));
        defaults.set("enabled", false);
        EXPECT_EQ(FileUserDefaults(file).object("enabled"), DefaultsValue(false));
        std::filesystem::remove(file);
    }
    ASSERT_EQ(home.logLines().size(), 3u);
    EXPECT_EQ(home.logLines()[1], "preferences: " + file.string() +
                                      " unreadable (not a JSON object), set aside as preferences.json.corrupt");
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

TEST_F(FileUserDefaultsTest, WriteFailureIsLoggedAndTheValueKeptForThisRun) {
    std::filesystem::create_directories(file.parent_path().parent_path());
    std::ofstream(file.parent_path()) << "a file where the folder should be";
    FileUserDefaults defaults(file);
    defaults.set("enabled", false);
    EXPECT_EQ(defaults.object("enabled"), DefaultsValue(false));
    ASSERT_EQ(home.logLines().size(), 1u);
    EXPECT_TRUE(home.logLines()[0].starts_with("preferences: could not write " + file.string() + ": "));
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
