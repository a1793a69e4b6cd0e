#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/spaces/PropertyList.h"

namespace ordalux {

// The window server's private Spaces functions, found by name in a private framework at
// run time. Either may be missing on a given system.
class PrivateSpaces {
  public:
    // Returns the connection identifier of this process to the window server.
    using MainConnectionID = std::function<std::int32_t()>;
    // Returns the per-display Spaces list for a connection; nothing when it returns none.
    using CopyManagedDisplaySpaces = std::function<std::optional<PropertyList>(std::int32_t connection)>;

    virtual ~PrivateSpaces() = default;

    // Loads the framework at `path` (dlopen with `mode`); false when it cannot be loaded.
    virtual bool open(const std::string& path, int mode) = 0;
    // Looks a function up in the loaded framework (dlsym); empty when missing or when
    // nothing was loaded.
    virtual MainConnectionID lookUpMainConnectionID(const std::string& symbol) = 0;
    virtual CopyManagedDisplaySpaces lookUpCopyManagedDisplaySpaces(const std::string& symbol) = 0;
};

}  // namespace ordalux
