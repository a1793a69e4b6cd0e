#pragma once

#include <optional>
#include <string>

#include "core/spaces/PropertyList.h"

namespace ordalux {

// Other programs' preferences (the system's Spaces, keyboard shortcuts, window manager),
// read only. As the system's preference service serves them, another program's change is
// seen at the next read, whether the domain was synchronised first or not.
class PreferenceDomains {
  public:
    virtual ~PreferenceDomains() = default;

    // Has the domain read afresh from what is stored, for the readers that must not rely on
    // the service having passed another program's write on yet.
    virtual void synchronize(const std::string& domain) = 0;
    // The value under `key` in `domain`, for the current user; nothing when missing.
    virtual std::optional<PropertyList> copyValue(const std::string& key, const std::string& domain) = 0;
};

}  // namespace ordalux
