#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/Uuid.h"
#include "core/model/HotKeyCombo.h"

namespace ordalux {

// A scene's global hot key is registered under "scene:<UUID>"; the prefix names them all.
inline constexpr std::string_view sceneHotKeyPrefix = "scene:";
inline std::string sceneHotKeyID(const Uuid& sceneID) {
    return std::string(sceneHotKeyPrefix) + sceneID.uuidString();
}

// A global hot key the system refused at the last registration; the id keeps its previous
// combination when it had one.
struct HotKeyRefusal {
    std::string id;
    std::string name;
    HotKeyCombo combo;
    std::optional<HotKeyCombo> kept;
    bool operator==(const HotKeyRefusal&) const = default;
};

}  // namespace ordalux
