#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/AppLog.h"
#include "core/AppRuleStore.h"
#include "core/Layout.h"
#include "core/ManualMainLoop.h"
#include "core/Paths.h"
#include "engine/RestoreEngine.h"
#include "platform/sim/SimWorld.h"

namespace ordalux::restoretest {

// A data home of its own in a temporary folder (so rules.json never touches the real home)
// and the process-wide log captured: every message is kept without its time stamp.
class Environment {
public:
    Environment() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ordalux-restore-XXXXXX").string();
        home_ = mkdtemp(pattern.data());
        Paths::setDataHomeOverride(home_);
        AppLog::Options options;
        options.folder = home_ / "log";
        options.sink = [this](const std::string& line) {
            std::lock_guard lock(mutex_);
            auto end = line.find("] ");
            lines_.push_back(end == std::string::npos ? line : line.substr(end + 2));
        };
        log_ = std::make_unique<ScopedSharedLog>(AppLog::make(options));
    }
    ~Environment() {
        log_.reset();
        Paths::setDataHomeOverride(std::nullopt);
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    std::vector<std::string> logLines() {
        log_->log().flush();
        std::lock_guard lock(mutex_);
        return lines_;
    }
    void clearLog() {
        log_->log().flush();
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    std::filesystem::path home_;
    std::mutex mutex_;
    std::vector<std::string> lines_;
    std::unique_ptr<ScopedSharedLog> log_;
};

inline WindowRecord savedWindow(std::string appName, std::string bundleID, std::string title, const Rect& frame,
                                std::string displayUUID = "") {
    WindowRecord r;
    r.appName = std::move(appName);
    r.bundleID = std::move(bundleID);
    r.title = std::move(title);
    r.displayUUID = std::move(displayUUID);
    r.frame = frame;
    return r;
}

inline Layout layoutOf(std::vector<WindowRecord> windows, std::vector<DisplayInfo> displays = {},
                       std::string configID = "cfg") {
    Layout layout;
    layout.configID = std::move(configID);
    layout.name = "Desk setup";
    layout.layoutName = "Default";
    layout.displays = std::move(displays);
    for (std::size_t i = 0; i < windows.size(); ++i) windows[i].zOrder = static_cast<std::int64_t>(i);
    layout.windows = std::move(windows);
    return layout;
}

}  // namespace ordalux::restoretest
