#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/AppLog.h"
#include "core/base/Date.h"
#include "core/base/Paths.h"
#include "core/model/Layout.h"
#include "core/model/SceneRecord.h"
#include "core/store/JSONStore.h"
#include "core/store/SaveQueue.h"
#include "support/TestDataHome.h"

namespace ordalux::persisttest {

namespace fs = std::filesystem;

// 2025-01-31T08:05:09.7Z
inline Date testNow() { return dateFromUnixSeconds(1738310709) + std::chrono::milliseconds(700); }

// Waits until the stores' queued writes have landed, so the disk can be looked at.
inline void landSaves() { SaveQueue::shared().drain(); }

// The file as it is once the stores' queued writes have landed.
inline std::string readBytes(const fs::path& path) {
    SaveQueue::shared().drain();
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A test data home whose log lines carry the fixed test time.
class PersistEnvironment : public testsupport::TestDataHome {
  public:
    PersistEnvironment() : TestDataHome([] { return testNow(); }) {}

    // Options for stores: the fixed test clock and, when given, replaced file operations.
    static JSONStoreOptions options(std::shared_ptr<StoreFiles> files = nullptr) {
        return JSONStoreOptions{[] { return testNow(); }, std::move(files)};
    }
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
