#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "core/AppLog.h"
#include "core/Date.h"
#include "core/JSONStore.h"
#include "core/Layout.h"
#include "core/Paths.h"
#include "core/SceneRecord.h"

namespace ordalux::persisttest {

namespace fs = std::filesystem;

// 2025-01-31T08:05:09.7Z
inline Date testNow() {
    return dateFromUnixSeconds(1738310709) + std::chrono::milliseconds(700);
}

inline std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A data home of its own in a temporary folder, with the log captured: the data folder is
// <temp>/Ordalux and every log line is kept (without its time stamp) for the test to read.
class PersistEnvironment {
  public:
    PersistEnvironment() {
        std::string pattern = (fs::temp_directory_path() / "ordalux-persist-XXXXXX").string();
        home_ = mkdtemp(pattern.data());
        Paths::setDataHomeOverride(home_);
        AppLog::Options options;
        options.clock = [] { return testNow(); };
        options.folder = home_ / "log";
        options.sink = [this](const std::string& line) {
            std::lock_guard lock(mutex_);
            auto end = line.find("] ");
            lines_.push_back(end == std::string::npos ? line : line.substr(end + 2));
        };
        log_ = std::make_unique<ScopedSharedLog>(AppLog::make(options));
    }
    ~PersistEnvironment() {
        log_.reset();
        Paths::setDataHomeOverride(std::nullopt);
        std::error_code ignored;
        fs::remove_all(home_, ignored);
    }
    PersistEnvironment(const PersistEnvironment&) = delete;
    PersistEnvironment& operator=(const PersistEnvironment&) = delete;

    fs::path dataDir() const { return home_ / "Ordalux"; }
    fs::path file(const std::string& name) const { return dataDir() / name; }

    // Log messages so far (the log is flushed first).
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

    // Options for stores: the fixed test clock and, when given, replaced file operations.
    static JSONStoreOptions options(std::shared_ptr<StoreFiles> files = nullptr) {
        return JSONStoreOptions{[] { return testNow(); }, std::move(files)};
    }

    // Names in the data folder, sorted.
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(dataDir(), ignored))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    fs::path home_;
    std::mutex mutex_;
    std::vector<std::string> lines_;
    std::unique_ptr<ScopedSharedLog> log_;
};

inline DisplayInfo sampleDisplay(const std::string& uuid = "D-1") {
    return DisplayInfo{uuid,
                       "EDID-" + uuid,
                       "Built-in Retina Display",
                       true,
                       Rect::make(0, 0, 1512, 982),
                       Rect::make(0, 33, 1512, 949)};
}

inline WindowRecord sampleWindow(const std::string& bundleID, std::int64_t z, double x = 10) {
    return WindowRecord{
        "App " + bundleID, bundleID, "Window " + std::to_string(z), "D-1", Rect::make(x, 40.5, 800, 600), z};
}

inline Layout sampleLayout(const std::string& configID, const std::string& name = "Desk setup",
                           std::size_t windows = 2) {
    Layout layout{configID, name, "Default", dateFromUnixSeconds(1738310000), {sampleDisplay()}, {}};
    for (std::size_t i = 0; i < windows; ++i)
        layout.windows.push_back(
            sampleWindow("com.example.app" + std::to_string(i), static_cast<std::int64_t>(i)));
    return layout;
}

inline SceneRecord sampleScene(const std::string& name, const std::string& configID = "c1") {
    return SceneRecord{Uuid::random(),
                       configID,
                       name,
                       dateFromUnixSeconds(1738300000),
                       true,
                       false,
                       false,
                       std::nullopt,
                       std::nullopt,
                       PresetGutter::minimal,
                       sampleLayout(configID),
                       {}};
}

}  // namespace ordalux::persisttest
