#pragma once

#include <optional>
#include <string>

#include "core/spaces/PropertyList.h"

namespace ordalux {

// Other programs' preferences (the system's Spaces, keyboard shortcuts, window manager),
// read only. A process keeps a cache of each domain: a read that is not preceded by
// `synchronize` may see a value that has since changed on disk.
class PreferenceDomains {
  public:
    virtual ~PreferenceDomains() = default;

    // Drops the process's cached copy of the domain, so the next reads see what is stored now.
    virtual void synchronize(const std::string& domain) = 0;
    // The value under `key` in `domain`, for the current user; nothing when missing.
    virtual std::optional<PropertyList> copyValue(const std::string& key, const std::string& domain) = 0;
};

}  // namespace ordalux
