#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/Date.h"
#include "core/base/Uuid.h"
#include "core/model/DisplayInfo.h"
#include "core/model/SceneRecord.h"
#include "core/model/WindowRecord.h"

namespace ordalux {

// A fixed test scene, "Debug fixture", built from the windows of six applications that come
// with the system.
namespace SceneFixture {

inline constexpr std::string_view sceneName = "Debug fixture";

// Compared exactly, letter case included.
const std::set<std::string>& allowedBundleIDs();

// The scene holding, in order, the windows of the allowed applications; nothing when there is none.
std::optional<SceneRecord> make(const std::string& configID, const std::string& deskName,
                                const std::vector<DisplayInfo>& displays,
                                const std::vector<WindowRecord>& windows, const Uuid& id, Date now);

}  // namespace SceneFixture
}  // namespace ordalux
