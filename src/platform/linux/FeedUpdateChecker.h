#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/async/MainLoop.h"
#include "platform/UpdateFramework.h"
#include "platform/UserDefaults.h"

namespace ordalux {

// Update checks on Linux: fetches a small JSON feed, {"version": "1.5.0", "url": "https://..."},
// from the address set when the program was built, and reports found, up to date or an error.
// It never downloads or runs anything: installing is the distribution's job. The full check
// shows the release page of a newer version when the feed names one. Checks run on a thread
// of their own, one at a time; events come from that thread.
class FeedUpdateChecker final : public UpdateFramework {
  public:
    static constexpr const char* automaticKey = "updates.automaticChecks";

    struct Settings {
        std::string feedURL;               // empty: update checks are off
        std::string currentVersion;        // "dev" or another version that is not numbered is never behind
        UserDefaults* defaults = nullptr;  // keeps the automatic-checking switch
        Duration timeout = std::chrono::seconds(15);
        std::size_t maxFeedBytes = 64 * 1024;
        std::function<void(const std::string& url)> showRelease;  // opens a release page
    };

    explicit FeedUpdateChecker(Settings settings);
    ~FeedUpdateChecker() override;
    FeedUpdateChecker(const FeedUpdateChecker&) = delete;
    FeedUpdateChecker& operator=(const FeedUpdateChecker&) = delete;

    void start(UpdateFrameworkEvents events) override;
    bool hasUpdateFeed() const override { return !settings_.feedURL.empty(); }
    bool automaticallyChecksForUpdates() override;
    void setAutomaticallyChecksForUpdates(bool on) override;
    bool sessionInProgress() override { return checking_; }
    void checkForUpdateInformation() override { begin(UpdateCheckKind::updateInformation); }
    void checkForUpdates() override { begin(UpdateCheckKind::updates); }

    // Dotted numbers compared part by part (missing parts count as 0): negative, 0 or positive;
    // nothing when either is not such a version.
    static std::optional<int> compareVersions(const std::string& a, const std::string& b);
    // Waits for the running check to end (tests).
    void waitUntilIdle();

  private:
    void begin(UpdateCheckKind kind);
    void run(UpdateCheckKind kind);

    Settings settings_;
    UpdateFrameworkEvents events_;
    bool automatic_ = false;
    std::atomic<bool> checking_{false};
    std::atomic<bool> stopping_{false};
    std::thread worker_;
};

}  // namespace ordalux
