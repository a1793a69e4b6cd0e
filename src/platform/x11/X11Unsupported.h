#pragma once

#include "platform/PreferenceDomains.h"
#include "platform/PrivateSpaces.h"

namespace ordalux {

// X has no window-server Spaces functions to load: the framework never opens and no
// function is found, so Desktop moves end the way they end where the functions are missing.
class X11PrivateSpaces final : public PrivateSpaces {
  public:
    bool open(const std::string&, int) override { return false; }
    MainConnectionID lookUpMainConnectionID(const std::string&) override { return {}; }
    CopyManagedDisplaySpaces lookUpCopyManagedDisplaySpaces(const std::string&) override { return {}; }
};

// Other programs' preference domains do not exist on this desktop: every value is missing.
class X11PreferenceDomains final : public PreferenceDomains {
  public:
    void synchronize(const std::string&) override {}
    std::optional<PropertyList> copyValue(const std::string&, const std::string&) override {
        return std::nullopt;
    }
};

}  // namespace ordalux
