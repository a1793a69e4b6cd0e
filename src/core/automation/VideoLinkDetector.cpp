#include "core/automation/VideoLinkDetector.h"

#include <regex>
#include <string>

namespace ordalux::VideoLinkDetector {

bool containsVideoLink(std::string_view text) {
    // Built once, on first use; only read afterwards.
    static const std::regex hosts(
        R"(zoom\.us|meet\.google\.com|teams\.microsoft\.com|teams\.live\.com|webex\.com|facetime\.apple\.com)",
        std::regex::ECMAScript | std::regex::icase | std::regex::optimize);
    return std::regex_search(text.begin(), text.end(), hosts);
}

}  // namespace ordalux::VideoLinkDetector
