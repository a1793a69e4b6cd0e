#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "core/base/AppLog.h"
#include "core/base/Paths.h"
#include "core/store/SaveQueue.h"

namespace ordalux {

// Keeps the data folder and the log out of the real home for the whole run.
class BenchHome {
  public:
    BenchHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ordalux-bench-XXXXXX").string();
        home_ = mkdtemp(pattern.data());
        Paths::setDataHomeOverride(home_);
        AppLog::Options options;
        options.folder = home_ / "log";
        log_ = std::make_unique<ScopedSharedLog>(AppLog::make(options));
    }
    ~BenchHome() {
        SaveQueue::shared().drain();
        log_.reset();
        Paths::setDataHomeOverride(std::nullopt);
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }
    BenchHome(const BenchHome&) = delete;
    BenchHome& operator=(const BenchHome&) = delete;

  private:
    std::filesystem::path home_;
    std::unique_ptr<ScopedSharedLog> log_;
};

}  // namespace ordalux
