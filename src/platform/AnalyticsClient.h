#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "core/async/MainLoop.h"

namespace ordalux {

// A property value of an analytics event: integers, flags, real numbers and texts.
using AnalyticsValue = std::variant<bool, std::int64_t, double, std::string>;
using AnalyticsProperties = std::map<std::string, AnalyticsValue>;

// How the client is made. The token is a secret of the build: it is never logged.
struct AnalyticsClientConfig {
    std::string token;
    Duration flushInterval = std::chrono::seconds(60);
    // Starts opted out (the user's stored choice), so nothing is recorded before it is applied.
    bool optOutTrackingByDefault = false;
    // Events the client would send by itself (first open, sessions). Off: only the program's own.
    bool trackAutomaticEvents = false;
    std::string serverURL;  // the relay endpoint; empty: nothing leaves the machine
    bool useCompression = false;
};

// The product-analytics client. It queues and sends on threads of its own; every call
// returns at once except flushAndWait. While opted out it records nothing.
class AnalyticsClient {
  public:
    virtual ~AnalyticsClient() = default;

    virtual void track(const std::string& event, const AnalyticsProperties& properties) = 0;
    // Starts sending what is queued, without waiting.
    virtual void flush() = 0;
    // Sends what is queued and waits at most `timeout`; true when everything went out.
    virtual bool flushAndWait(Duration timeout) = 0;
    // Added to every later event.
    virtual void registerSuperProperties(const AnalyticsProperties& properties) = 0;
    virtual void optInTracking(const AnalyticsProperties& properties) = 0;
    virtual void optOutTracking() = 0;
    virtual bool hasOptedOutTracking() = 0;
    // Properties of the user's profile rather than of one event.
    virtual void setProfile(const AnalyticsProperties& properties) = 0;
};

using AnalyticsClientFactory = std::function<std::unique_ptr<AnalyticsClient>(const AnalyticsClientConfig&)>;

}  // namespace ordalux
