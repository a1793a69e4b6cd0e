#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/AppLog.h"

namespace ordalux::enginetest {

// Makes a log of its own the process-wide one for the life of the object, writing into a
// temporary folder, and keeps every message (without its time stamp) for the test.
class LogCapture {
public:
    LogCapture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ordalux-engine-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        AppLog::Options options;
        options.folder = folder_;
        options.sink = [this](const std::string& line) {
            std::lock_guard lock(mutex_);
            auto end = line.find("] ");
            lines_.push_back(end == std::string::npos ? line : line.substr(end + 2));
        };
        scope_ = std::make_unique<ScopedSharedLog>(AppLog::make(options));
    }
    ~LogCapture() {
        scope_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The messages logged so far, in order.
    std::vector<std::string> lines() {
        scope_->log().flush();
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    std::filesystem::path folder_;
    std::mutex mutex_;
    std::vector<std::string> lines_;
    std::unique_ptr<ScopedSharedLog> scope_;
};

}  // namespace ordalux::enginetest
