#include "platform/linux/FeedUpdateChecker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/linux/LoopbackServer.h"
#include "support/TestDataHome.h"

namespace ordalux {
namespace {

using ::testing::ElementsAre;
using testsupport::LoopbackServer;

// What the checker reported, in order, as short texts.
class Recorder {
  public:
    UpdateFrameworkEvents events() {
        UpdateFrameworkEvents e;
        e.didNotFindUpdate = [this] { add("not found"); };
        e.didFindValidUpdate = [this](const std::string& v) { add("found " + v); };
        e.didFinishUpdateCycle = [this](UpdateCheckKind kind, const std::optional<std::string>& error) {
            add(std::string(kind == UpdateCheckKind::updateInformation ? "cycle information" : "cycle full") +
                (error ? " with error" : ""));
        };
        e.didAbortWithError = [this](const std::string& error) { add("aborted: " + error); };
        e.willRelaunchApplication = [this] { add("relaunch"); };
        e.willShowUpdate = [this](bool user, const std::string& v) {
            add((user ? "show user " : "show ") + v);
        };
        return e;
    }
    std::vector<std::string> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(seen_, {});
    }

  private:
    void add(std::string text) {
        std::lock_guard lock(mutex_);
        seen_.push_back(std::move(text));
    }
    std::mutex mutex_;
    std::vector<std::string> seen_;
};

class FeedUpdateCheckerTest : public ::testing::Test {
  protected:
    testsupport::TestDataHome home;
    LoopbackServer server;
    Recorder recorder;
    std::vector<std::string> opened;

    std::unique_ptr<FeedUpdateChecker> make(std::string feedURL, std::string version = "1.4.2") {
        auto checker = std::make_unique<FeedUpdateChecker>(FeedUpdateChecker::Settings{
            std::move(feedURL), std::move(version), nullptr, std::chrono::seconds(5), 1024,
            [this](const std::string& url) { opened.push_back(url); }});
        checker->start(recorder.events());
        return checker;
    }
    std::vector<std::string> check(FeedUpdateChecker& checker, bool full = false) {
        full ? checker.checkForUpdates() : checker.checkForUpdateInformation();
        checker.waitUntilIdle();
        return recorder.take();
    }
    void serve(int status, std::string body) {
        server.setHandler([status, body](const auto&) { return LoopbackServer::Reply{status, body, false}; });
    }
};

TEST_F(FeedUpdateCheckerTest, ReportsFoundUpToDateOrAnError) {
    struct Case {
        int status;
        std::string body;
        std::string current;
        std::vector<std::string> expected;
    };
    const std::vector<Case> table{
        {200, R"({"version":"1.4.2"})", "1.4.2", {"not found", "cycle information"}},
        {200,
         R"({"version":"1.4.10","url":"https://example.org/r"})",
         "1.4.2",
         {"found 1.4.10", "cycle information"}},
        {200, R"({"version":"1.4"})", "1.4.0", {"not found", "cycle information"}},
        {200, R"({"version":"2.0"})", "dev", {"not found", "cycle information"}},
        {404, "", "1.4.2", {"aborted: the update feed answered HTTP 404", "cycle information with error"}},
        {200,
         R"({"version":"soon"})",
         "1.4.2",
         {"aborted: the update feed is not readable", "cycle information with error"}},
        {200,
         "<html>",
         "1.4.2",
         {"aborted: the update feed is not readable", "cycle information with error"}},
        {200, std::string(2000, ' '), "1.4.2", {"aborted: answer too large", "cycle information with error"}},
    };
    for (const auto& c : table) {
        serve(c.status, c.body);
        auto checker = make(server.url("/feed.json"), c.current);
        EXPECT_EQ(check(*checker), c.expected) << c.body;
    }
    for (const auto& request : server.requests()) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, "/feed.json");
    }
}

TEST_F(FeedUpdateCheckerTest, FullCheckShowsTheReleasePageAndNeverDownloads) {
    serve(200, R"({"version":"1.5.0","url":"https://example.org/releases/1.5.0"})");
    auto checker = make(server.url("/feed.json"));
    EXPECT_THAT(check(*checker, true), ElementsAre("found 1.5.0", "show user 1.5.0", "cycle full"));
    EXPECT_THAT(opened, ElementsAre("https://example.org/releases/1.5.0"));
    EXPECT_EQ(server.requests().size(), 1u);

    serve(200, R"({"version":"1.5.0","url":"http://example.org/plain"})");
    check(*checker, true);
    EXPECT_EQ(opened.size(), 1u);  // a page that is not https is not opened
}

TEST_F(FeedUpdateCheckerTest, NoFeedMeansUpdatesAreOff) {
    auto checker = make("");
    EXPECT_FALSE(checker->hasUpdateFeed());  // the user's check says so without asking
    EXPECT_THAT(check(*checker),
                ElementsAre("aborted: update checks are off in this build", "cycle information with error"));
    auto plain = make("http://updates.example/feed.json");
    EXPECT_TRUE(plain->hasUpdateFeed());
    EXPECT_THAT(check(*plain),
                ElementsAre("aborted: address refused (https only)", "cycle information with error"));
    EXPECT_TRUE(server.requests().empty());
}

TEST(FeedVersionTest, ComparesDottedNumbers) {
    EXPECT_EQ(FeedUpdateChecker::compareVersions("1.10", "1.9"), 1);
    EXPECT_EQ(FeedUpdateChecker::compareVersions("1.0.0", "1"), 0);
    EXPECT_EQ(FeedUpdateChecker::compareVersions("0.9", "1.0"), -1);
    for (const char* bad : {"dev", "", "1..2", "1.2-beta", "-1", "1.", " 1"})
        EXPECT_FALSE(FeedUpdateChecker::compareVersions(bad, "1")) << bad;
}

}  // namespace
}  // namespace ordalux
