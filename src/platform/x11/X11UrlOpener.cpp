#include "platform/x11/X11UrlOpener.h"

#include "platform/linux/ProcessLauncher.h"

namespace ordalux {

bool X11UrlOpener::open(const std::string& url) {
    // A leading dash would read as an option of the opener.
    if (url.empty() || url.front() == '-') return false;
    return ProcessLauncher::spawnDetached({"xdg-open", url});
}

}  // namespace ordalux
