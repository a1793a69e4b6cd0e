#include "platform/sim/SimAnalytics.h"

namespace ordalux {

class SimAnalytics::Client final : public AnalyticsClient {
  public:
    Client(SimAnalytics& service, const AnalyticsClientConfig& config) : service_(service) {
        if (config.optOutTrackingByDefault) service_.optedOut_ = true;
        service_.calls_.push_back({service_.loop_.now(), Call::Kind::create, {}, {}, {}});
    }

    void track(const std::string& event, const AnalyticsProperties& properties) override {
        record(Call::Kind::track, event, properties);
        if (service_.optedOut_) return;
        AnalyticsProperties merged = properties;
        for (const auto& [key, value] : super_) merged.emplace(key, value);
        service_.events_.push_back({service_.loop_.now(), event, std::move(merged)});
    }
    void flush() override { record(Call::Kind::flush); }
    bool flushAndWait(Duration timeout) override {
        service_.calls_.push_back({service_.loop_.now(), Call::Kind::flushAndWait, {}, {}, timeout});
        return service_.flushSucceeds_;
    }
    void registerSuperProperties(const AnalyticsProperties& properties) override {
        record(Call::Kind::registerSuper, {}, properties);
        for (const auto& [key, value] : properties) super_[key] = value;
    }
    void optInTracking(const AnalyticsProperties& properties) override {
        record(Call::Kind::optIn, {}, properties);
        service_.optedOut_ = false;
    }
    void optOutTracking() override {
        record(Call::Kind::optOut);
        service_.optedOut_ = true;
    }
    bool hasOptedOutTracking() override { return service_.optedOut_; }
    void setProfile(const AnalyticsProperties& properties) override {
        record(Call::Kind::setProfile, {}, properties);
        if (service_.optedOut_) return;
        for (const auto& [key, value] : properties) service_.profile_[key] = value;
    }

  private:
    void record(Call::Kind kind, std::string name = {}, AnalyticsProperties properties = {}) {
        service_.calls_.push_back({service_.loop_.now(), kind, std::move(name), std::move(properties), {}});
    }
    SimAnalytics& service_;
    AnalyticsProperties super_;
};

AnalyticsClientFactory SimAnalytics::factory() {
    return [this](const AnalyticsClientConfig& config) -> std::unique_ptr<AnalyticsClient> {
        configs_.push_back(config);
        return std::make_unique<Client>(*this, config);
    };
}

std::vector<std::string> SimAnalytics::eventNames() const {
    std::vector<std::string> names;
    for (const auto& e : events_) names.push_back(e.name);
    return names;
}

std::size_t SimAnalytics::count(Call::Kind kind) const {
    std::size_t n = 0;
    for (const auto& c : calls_) n += c.kind == kind;
    return n;
}

}  // namespace ordalux
