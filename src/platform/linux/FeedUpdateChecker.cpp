#include "platform/linux/FeedUpdateChecker.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <vector>

#include "platform/linux/Http.h"

namespace ordalux {

namespace {

std::optional<std::vector<unsigned long>> parts(const std::string& version) {
    std::vector<unsigned long> numbers;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(version.find('.', start), version.size());
        unsigned long value = 0;
        const char* first = version.data() + start;
        const char* last = version.data() + end;
        auto [ptr, ec] = std::from_chars(first, last, value);
        if (first == last || ec != std::errc() || ptr != last || numbers.size() >= 8) return std::nullopt;
        numbers.push_back(value);
        if (end == version.size()) return numbers;
        start = end + 1;
    }
}

}  // namespace

FeedUpdateChecker::FeedUpdateChecker(Settings settings) : settings_(std::move(settings)) {}

FeedUpdateChecker::~FeedUpdateChecker() {
    stopping_ = true;
    if (worker_.joinable()) worker_.join();
}

void FeedUpdateChecker::start(UpdateFrameworkEvents events) { events_ = std::move(events); }

bool FeedUpdateChecker::automaticallyChecksForUpdates() {
    return settings_.defaults ? settings_.defaults->boolValue(automaticKey) : automatic_;
}

void FeedUpdateChecker::setAutomaticallyChecksForUpdates(bool on) {
    automatic_ = on;
    if (settings_.defaults) settings_.defaults->set(automaticKey, on);
}

std::optional<int> FeedUpdateChecker::compareVersions(const std::string& a, const std::string& b) {
    auto left = parts(a), right = parts(b);
    if (!left || !right) return std::nullopt;
    const std::size_t n = std::max(left->size(), right->size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned long l = i < left->size() ? (*left)[i] : 0;
        const unsigned long r = i < right->size() ? (*right)[i] : 0;
        if (l != r) return l < r ? -1 : 1;
    }
    return 0;
}

void FeedUpdateChecker::waitUntilIdle() {
    if (worker_.joinable()) worker_.join();
}

void FeedUpdateChecker::begin(UpdateCheckKind kind) {
    if (checking_.exchange(true)) return;  // one check at a time
    if (worker_.joinable()) worker_.join();
    worker_ = std::thread([this, kind] { run(kind); });
}

void FeedUpdateChecker::run(UpdateCheckKind kind) {
    std::optional<std::string> error;
    std::optional<std::string> newer;
    std::string releaseURL;
    if (settings_.feedURL.empty()) {
        error = "update checks are off in this build";
    } else {
        const Http::Response response =
            Http::get(settings_.feedURL, settings_.maxFeedBytes, settings_.timeout, &stopping_);
        if (response.error) {
            error = *response.error;
        } else if (response.status != 200) {
            error = "the update feed answered HTTP " + std::to_string(response.status);
        } else {
            const auto feed = nlohmann::json::parse(response.body, nullptr, false);
            const bool readable = feed.is_object() && feed.contains("version") &&
                                  feed["version"].is_string() &&
                                  compareVersions(feed["version"].get<std::string>(), "0").has_value();
            if (!readable) {
                error = "the update feed is not readable";
            } else {
                const std::string version = feed["version"].get<std::string>();
                // A build without a numbered version is never behind.
                if (compareVersions(settings_.currentVersion, version).value_or(0) < 0) newer = version;
                if (feed.contains("url") && feed["url"].is_string())
                    releaseURL = feed["url"].get<std::string>();
            }
        }
    }
    checking_ = false;
    if (stopping_) return;
    if (error) {
        events_.didAbortWithError(*error);
    } else if (newer) {
        events_.didFindValidUpdate(*newer);
        if (kind == UpdateCheckKind::updates) {
            events_.willShowUpdate(true, *newer);
            if (settings_.showRelease && releaseURL.starts_with("https://"))
                settings_.showRelease(releaseURL);
        }
    } else {
        events_.didNotFindUpdate();
    }
    events_.didFinishUpdateCycle(kind, error);
}

}  // namespace ordalux
