#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/AnalyticsClient.h"

namespace ordalux {

// The analytics client over HTTP: events wait in a bounded queue (the oldest is dropped when it
// is full) and a worker thread posts them as JSON batches to the relay endpoint, on flush and
// every flush interval. A failed batch stays queued for the next flush. Without an endpoint
// (or with one that is not https, loopback aside) events are built and dropped, and the log
// says so once. The token goes into each batch and nowhere else.
//
// A batch: {"token": T, "distinct_id": D, "events": [{"event": name, "time": unix ms,
// "properties": {...}}], "profile": {...}} (profile only when it changed).
class CurlAnalyticsClient final : public AnalyticsClient {
  public:
    struct Options {
        std::size_t queueLimit = 500;
        std::size_t batchSize = 50;
        Duration requestTimeout = std::chrono::seconds(10);
    };

    static AnalyticsClientFactory factory();
    static AnalyticsClientFactory factory(Options options);

    CurlAnalyticsClient(const AnalyticsClientConfig& config, Options options);
    // Stops the worker; a transfer in progress is abandoned.
    ~CurlAnalyticsClient() override;
    CurlAnalyticsClient(const CurlAnalyticsClient&) = delete;
    CurlAnalyticsClient& operator=(const CurlAnalyticsClient&) = delete;

    void track(const std::string& event, const AnalyticsProperties& properties) override;
    void flush() override;
    bool flushAndWait(Duration timeout) override;
    void registerSuperProperties(const AnalyticsProperties& properties) override;
    void optInTracking(const AnalyticsProperties& properties) override;
    void optOutTracking() override;
    bool hasOptedOutTracking() override;
    void setProfile(const AnalyticsProperties& properties) override;

    // Events dropped because the queue was full.
    std::size_t droppedCount();
    std::size_t queuedCount();

  private:
    void run();
    bool sendOnce(std::unique_lock<std::mutex>& lock);

    const AnalyticsClientConfig config_;
    const Options options_;
    const bool sends_;  // an endpoint we may talk to
    const std::string distinctID_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable drained_;
    struct Queued {
        std::uint64_t sequence = 0;
        std::string json;  // the event as JSON text
    };
    std::deque<Queued> queue_;
    std::uint64_t nextSequence_ = 0;
    std::optional<std::string> pendingProfile_;
    AnalyticsProperties super_;
    bool optedOut_ = false;
    bool flushRequested_ = false;
    bool sending_ = false;
    bool lastSendFailed_ = false;
    std::uint64_t flushGeneration_ = 0;
    std::uint64_t attemptedGeneration_ = 0;
    std::size_t dropped_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread worker_;
};

}  // namespace ordalux
