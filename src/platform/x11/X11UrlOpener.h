#pragma once

#include "platform/UrlOpener.h"

namespace ordalux {

// Opens an address with the desktop's chosen handler (xdg-open), given as one argument.
class X11UrlOpener final : public UrlOpener {
  public:
    bool open(const std::string& url) override;
};

}  // namespace ordalux
