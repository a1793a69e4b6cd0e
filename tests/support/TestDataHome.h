#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/base/AppLog.h"
#include "core/base/Date.h"
#include "core/base/Paths.h"
#include "core/store/SaveQueue.h"
#include "support/TemporaryFolder.h"

namespace ordalux::testsupport {

// A data home of its own in a temporary folder, for the life of the object: the data folder
// is <temp>/Ordalux, the process-wide log writes into <temp>/log and every message is kept
// (without its time stamp) for the test to read. Nothing touches the real home folder.
class TestDataHome {
  public:
    explicit TestDataHome(std::function<Date()> logClock = {}) {
        home_ = makeTemporaryFolder("ordalux-test-");
        Paths::setDataHomeOverride(home_);
        AppLog::Options options;
        options.clock = std::move(logClock);
        options.folder = home_ / "log";
        options.sink = [this](const std::string& line) {
            std::lock_guard lock(mutex_);
            auto end = line.find("] ");
            lines_.push_back(end == std::string::npos ? line : line.substr(end + 2));
        };
        log_ = std::make_unique<ScopedSharedLog>(AppLog::make(options));
    }
    ~TestDataHome() {
        // The stores' queued writes belong to this home, not to the next test's.
        SaveQueue::shared().drain();
        log_.reset();
        Paths::setDataHomeOverride(std::nullopt);
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }
    TestDataHome(const TestDataHome&) = delete;
    TestDataHome& operator=(const TestDataHome&) = delete;

    std::filesystem::path dataDir() const { return home_ / "Ordalux"; }
    std::filesystem::path file(const std::string& name) const { return dataDir() / name; }

    // The messages logged so far, in order (the log is flushed first).
    std::vector<std::string> logLines() {
        SaveQueue::shared().drain();
        log_->log().flush();
        std::lock_guard lock(mutex_);
        return lines_;
    }
    void clearLog() {
        SaveQueue::shared().drain();
        log_->log().flush();
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

    // Names in the data folder, sorted.
    std::vector<std::string> folderEntries() const {
        SaveQueue::shared().drain();
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(dataDir(), ignored))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    std::filesystem::path home_;
    std::mutex mutex_;
    std::vector<std::string> lines_;
    std::unique_ptr<ScopedSharedLog> log_;
};

}  // namespace ordalux::testsupport
