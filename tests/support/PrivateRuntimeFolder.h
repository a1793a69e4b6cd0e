#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "support/TemporaryFolder.h"

namespace ordalux::testsupport {

// Qt's runtime folder (XDG_RUNTIME_DIR) for this test process alone, for the life of the object:
// made in the temporary folder with mode 0700, as Qt requires, and removed with everything in it.
// Without one Qt makes <temp>/runtime-<user> and leaves it behind; with the developer's own, the
// tests would share it with the session. Made before the QApplication, gone after it.
class PrivateRuntimeFolder {
  public:
    PrivateRuntimeFolder() {
        path_ = makeTemporaryFolder("ordalux-runtime-");
        setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
    }
    ~PrivateRuntimeFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace ordalux::testsupport
