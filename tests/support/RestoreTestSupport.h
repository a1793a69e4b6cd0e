#pragma once

#include <string>
#include <vector>

#include "core/async/ManualMainLoop.h"
#include "core/model/Layout.h"
#include "core/store/AppRuleStore.h"
#include "engine/windows/RestoreEngine.h"
#include "platform/sim/SimWorld.h"
#include "support/TestDataHome.h"

namespace ordalux::restoretest {

// A data home of its own (so rules.json never touches the real home) and the log captured.
using Environment = testsupport::TestDataHome;

inline WindowRecord savedWindow(std::string appName, std::string bundleID, std::string title,
                                const Rect& frame, std::string displayUUID = "") {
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
