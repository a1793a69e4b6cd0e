#include "platform/linux/BuildSettings.h"

#ifndef ORDALUX_ANALYTICS_ENDPOINT
#define ORDALUX_ANALYTICS_ENDPOINT ""
#endif
#ifndef ORDALUX_ANALYTICS_TOKEN
#define ORDALUX_ANALYTICS_TOKEN ""
#endif
#ifndef ORDALUX_UPDATE_FEED_URL
#define ORDALUX_UPDATE_FEED_URL ""
#endif

namespace ordalux::BuildSettings {

std::string analyticsEndpoint() { return ORDALUX_ANALYTICS_ENDPOINT; }
std::string analyticsToken() { return ORDALUX_ANALYTICS_TOKEN; }
std::string updateFeedURL() { return ORDALUX_UPDATE_FEED_URL; }

}  // namespace ordalux::BuildSettings
