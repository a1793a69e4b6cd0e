#include "platform/linux/CurlAnalyticsClient.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>

#include "core/base/AppLog.h"
#include "core/base/Uuid.h"
#include "platform/linux/Http.h"

namespace ordalux {

namespace {

using Json = nlohmann::json;

Json toJson(const AnalyticsProperties& properties) {
    Json object = Json::object();
    for (const auto& [key, value] : properties) {
        object[key] = std::visit(
            [](const auto& v) -> Json {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, double>) {
                    return std::isfinite(v) ? Json(v) : Json(nullptr);
                } else {
                    return Json(v);
                }
            },
            value);
    }
    return object;
}

std::string dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

AnalyticsClientFactory CurlAnalyticsClient::factory() { return factory(Options{}); }

AnalyticsClientFactory CurlAnalyticsClient::factory(Options options) {
    return [options](const AnalyticsClientConfig& config) -> std::unique_ptr<AnalyticsClient> {
        return std::make_unique<CurlAnalyticsClient>(config, options);
    };
}

CurlAnalyticsClient::CurlAnalyticsClient(const AnalyticsClientConfig& config, Options options)
    : config_(config),
      options_(options),
      sends_(!config.serverURL.empty() && Http::isAllowedURL(config.serverURL)),
      distinctID_(Uuid::random().uuidString()),
      optedOut_(config.optOutTrackingByDefault) {
    if (config.serverURL.empty()) {
        AppLog::shared().log("analytics: no endpoint set; events are not sent");
    } else if (!sends_) {
        AppLog::shared().log("analytics: endpoint refused (https only); events are not sent");
    }
    if (sends_) worker_ = std::thread([this] { run(); });
}

CurlAnalyticsClient::~CurlAnalyticsClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void CurlAnalyticsClient::track(const std::string& event, const AnalyticsProperties& properties) {
    std::lock_guard lock(mutex_);
    if (optedOut_ || !sends_) return;
    AnalyticsProperties merged = properties;
    for (const auto& [key, value] : super_) merged.emplace(key, value);
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    Json record{{"event", event}, {"time", now.count()}, {"properties", toJson(merged)}};
    queue_.push_back({nextSequence_++, dump(record)});
    while (queue_.size() > options_.queueLimit) {
        queue_.pop_front();
        ++dropped_;
    }
}

void CurlAnalyticsClient::flush() {
    {
        std::lock_guard lock(mutex_);
        flushRequested_ = true;
        ++flushGeneration_;
    }
    wake_.notify_all();
}

bool CurlAnalyticsClient::flushAndWait(Duration timeout) {
    std::unique_lock lock(mutex_);
    if (!sends_) return queue_.empty();
    flushRequested_ = true;
    const std::uint64_t generation = ++flushGeneration_;
    wake_.notify_all();
    // Done when a sending round that began after this request has ended.
    drained_.wait_for(lock, timeout, [&] { return attemptedGeneration_ >= generation && !sending_; });
    return queue_.empty() && !pendingProfile_ && !sending_;
}

void CurlAnalyticsClient::registerSuperProperties(const AnalyticsProperties& properties) {
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : properties) super_[key] = value;
}

void CurlAnalyticsClient::optInTracking(const AnalyticsProperties& properties) {
    std::lock_guard lock(mutex_);
    optedOut_ = false;
    for (const auto& [key, value] : properties) super_[key] = value;
}

void CurlAnalyticsClient::optOutTracking() {
    std::lock_guard lock(mutex_);
    optedOut_ = true;
    queue_.clear();  // what the user did before opting out does not leave either
    pendingProfile_.reset();
}

bool CurlAnalyticsClient::hasOptedOutTracking() {
    std::lock_guard lock(mutex_);
    return optedOut_;
}

void CurlAnalyticsClient::setProfile(const AnalyticsProperties& properties) {
    std::lock_guard lock(mutex_);
    if (optedOut_ || !sends_) return;
    pendingProfile_ = dump(toJson(properties));
}

std::size_t CurlAnalyticsClient::droppedCount() {
    std::lock_guard lock(mutex_);
    return dropped_;
}

std::size_t CurlAnalyticsClient::queuedCount() {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void CurlAnalyticsClient::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        wake_.wait_for(lock, config_.flushInterval, [&] { return stopping_ || flushRequested_; });
        if (stopping_) break;
        flushRequested_ = false;
        const std::uint64_t generation = flushGeneration_;
        sending_ = true;
        while (!stopping_ && (!queue_.empty() || pendingProfile_)) {
            if (!sendOnce(lock)) break;
        }
        sending_ = false;
        attemptedGeneration_ = generation;
        drained_.notify_all();
    }
    sending_ = false;
    drained_.notify_all();
}

// Sends one batch with the lock released during the transfer; true when it went out.
bool CurlAnalyticsClient::sendOnce(std::unique_lock<std::mutex>& lock) {
    const std::size_t count = std::min(queue_.size(), options_.batchSize);
    const bool anyEvent = count > 0;
    const std::uint64_t lastSent = anyEvent ? queue_[count - 1].sequence : 0;
    std::string body = "{\"token\":" + dump(Json(config_.token)) +
                       ",\"distinct_id\":" + dump(Json(distinctID_)) + ",\"events\":[";
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) body += ',';
        body += queue_[i].json;
    }
    body += ']';
    const std::optional<std::string> profile = pendingProfile_;
    if (profile) body += ",\"profile\":" + *profile;
    body += '}';

    lock.unlock();
    const Http::Response response =
        Http::postJSON(config_.serverURL, body, options_.requestTimeout, &stopping_);
    lock.lock();

    if (!response.ok()) {
        if (!lastSendFailed_) {
            AppLog::shared().log(
                "analytics: sending failed (" +
                (response.error ? *response.error : "HTTP " + std::to_string(response.status)) +
                "); kept for the next flush");
        }
        lastSendFailed_ = true;
        return false;
    }
    lastSendFailed_ = false;
    // The queue may have moved meanwhile (an opt-out emptied it, a full queue dropped its oldest).
    while (anyEvent && !queue_.empty() && queue_.front().sequence <= lastSent) queue_.pop_front();
    if (profile && pendingProfile_ == profile) pendingProfile_.reset();
    return true;
}

}  // namespace ordalux
