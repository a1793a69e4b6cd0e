#pragma once

#include <string_view>

namespace ordalux::VideoLinkDetector {

// True when the text names the meeting host of a supported video-meeting service anywhere
// (Zoom, Google Meet, Microsoft Teams for business and personal use, Webex, FaceTime), in any
// letter case, also inside a longer address or word.
bool containsVideoLink(std::string_view text);

}  // namespace ordalux::VideoLinkDetector
