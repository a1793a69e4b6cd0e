#pragma once

#include <string>

namespace ordalux {

// Opens an address with the application the system picks for it (a settings pane, a web page).
class UrlOpener {
  public:
    virtual ~UrlOpener() = default;

    // True when the system accepted the address.
    virtual bool open(const std::string& url) = 0;
};

}  // namespace ordalux
