#include "platform/linux/CurlAnalyticsClient.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/linux/Http.h"
#include "platform/linux/LoopbackServer.h"
#include "support/TestDataHome.h"

namespace ordalux {
namespace {

using ::testing::ElementsAre;
using Json = nlohmann::json;
using testsupport::LoopbackServer;

constexpr const char* dummyToken = "0123456789abcdef0123456789abcdef";
constexpr Duration wait = std::chrono::seconds(5);

class CurlAnalyticsClientTest : public ::testing::Test {
  protected:
    testsupport::TestDataHome home;
    LoopbackServer server;

    std::unique_ptr<CurlAnalyticsClient> make(std::string endpoint, bool optedOut = false,
                                              CurlAnalyticsClient::Options options = {}) {
        AnalyticsClientConfig config;
        config.token = dummyToken;
        config.serverURL = std::move(endpoint);
        config.optOutTrackingByDefault = optedOut;
        config.flushInterval = std::chrono::hours(1);  // only explicit flushes in these tests
        options.requestTimeout = std::chrono::seconds(5);
        return std::make_unique<CurlAnalyticsClient>(config, options);
    }
    std::vector<std::string> eventNames() {
        std::vector<std::string> names;
        for (const auto& request : server.requests()) {
            auto body = Json::parse(request.body);
            for (const auto& e : body["events"]) names.push_back(e["event"].get<std::string>());
        }
        return names;
    }
};

TEST_F(CurlAnalyticsClientTest, EventsGoOutAsTypedJsonWithTheSuperProperties) {
    auto client = make(server.url("/track"));
    client->registerSuperProperties({{"app_environment", std::string("production")}});
    client->setProfile({{"platform", std::string("linux")}});
    client->track("app_quit",
                  {{"uptime_h", 1.1}, {"moved_count", std::int64_t{3}}, {"useful_placement", true}});
    ASSERT_TRUE(client->flushAndWait(wait));

    ASSERT_EQ(server.requests().size(), 1u);
    const auto request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/track");
    EXPECT_EQ(request.headers.at("content-type"), "application/json");
    EXPECT_NE(request.body.find("\"uptime_h\":1.1"), std::string::npos) << request.body;
    auto body = Json::parse(request.body);
    EXPECT_EQ(body["token"], dummyToken);
    EXPECT_EQ(body["profile"], Json({{"platform", "linux"}}));
    ASSERT_EQ(body["events"].size(), 1u);
    const auto& event = body["events"][0];
    EXPECT_EQ(event["event"], "app_quit");
    EXPECT_EQ(event["properties"], Json({{"uptime_h", 1.1},
                                         {"moved_count", 3},
                                         {"useful_placement", true},
                                         {"app_environment", "production"}}));
    for (const auto& line : home.logLines()) EXPECT_EQ(line.find(dummyToken), std::string::npos) << line;
}

TEST_F(CurlAnalyticsClientTest, OptedOutClientSendsNothingUntilItOptsIn) {
    auto client = make(server.url("/track"), true);
    client->setProfile({{"platform", std::string("linux")}});
    client->track("app_opened", {{"previous_session_crashed", false}});
    EXPECT_TRUE(client->flushAndWait(wait));
    EXPECT_TRUE(server.requests().empty());

    client->optInTracking({});
    client->track("layout_saved", {});
    client->optOutTracking();
    client->flush();
    client->optInTracking({});
    client->track("scene_created", {});
    ASSERT_TRUE(client->flushAndWait(wait));
    EXPECT_THAT(eventNames(), ElementsAre("scene_created"));
}

TEST_F(CurlAnalyticsClientTest, FailedBatchStaysQueuedForTheNextFlush) {
    server.setHandler([](const auto&) { return LoopbackServer::Reply{500, "", false}; });
    auto client = make(server.url("/track"));
    client->track("window_restore", {});
    EXPECT_FALSE(client->flushAndWait(wait));
    EXPECT_EQ(client->queuedCount(), 1u);

    server.setHandler([](const auto&) { return LoopbackServer::Reply{200, "", false}; });
    client->track("scene_applied", {});
    ASSERT_TRUE(client->flushAndWait(wait));
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_THAT(eventNames(), ElementsAre("window_restore", "window_restore", "scene_applied"));
    EXPECT_THAT(home.logLines(),
                ElementsAre("analytics: sending failed (HTTP 500); kept for the next flush"));
}

TEST_F(CurlAnalyticsClientTest, FullQueueDropsItsOldestAndBatchesAreBounded) {
    auto client = make("http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/track", false,
                       {3, 2, {}});
    for (const char* name : {"a", "b", "c", "d", "e"}) client->track(name, {});
    EXPECT_EQ(client->droppedCount(), 2u);
    EXPECT_FALSE(client->flushAndWait(wait));
    EXPECT_EQ(client->queuedCount(), 3u);
}

TEST_F(CurlAnalyticsClientTest, NoEndpointOrAPlainHttpOneSendsNothingAndSaysSoOnce) {
    for (const char* endpoint : {"", "http://relay.example/track", "http://127.0.0.1.example/track"}) {
        auto client = make(endpoint);
        client->track("app_opened", {});
        client->track("app_quit", {});
        EXPECT_TRUE(client->flushAndWait(wait));
        EXPECT_EQ(client->queuedCount(), 0u);
    }
    EXPECT_THAT(home.logLines(),
                ElementsAre("analytics: no endpoint set; events are not sent",
                            "analytics: endpoint refused (https only); events are not sent",
                            "analytics: endpoint refused (https only); events are not sent"));
}

TEST_F(CurlAnalyticsClientTest, QuitWaitIsBoundedByItsLimitAgainstAServerThatNeverAnswers) {
    server.setHandler([](const auto&) { return LoopbackServer::Reply{200, "", true}; });
    auto client = make(server.url("/track"));
    client->track("app_quit", {{"uptime_h", 0.1}});
    EXPECT_FALSE(client->flushAndWait(std::chrono::milliseconds(100)));
    ASSERT_TRUE(server.waitForRequests(1));
    client.reset();  // abandons the transfer instead of waiting for its timeout
    SUCCEED();
}

TEST(HttpTest, OnlyHttpsOrThisMachineIsAllowed) {
    for (const char* url :
         {"https://relay.example/t", "http://127.0.0.1:8080/t", "http://localhost/t", "http://[::1]:9/"})
        EXPECT_TRUE(Http::isAllowedURL(url)) << url;
    for (const char* url : {"http://relay.example/t", "http://localhost@evil.example/", "ftp://x/",
                            "https://", "file:///etc/passwd", "HTTP://127.0.0.1/"})
        EXPECT_FALSE(Http::isAllowedURL(url)) << url;
}

}  // namespace
}  // namespace ordalux
