#pragma once

#include <optional>
#include <string>

#include "core/model/HotKeyCombo.h"

namespace ordalux {

class AppController;

// What a hot-key row shows for one key: the combination that really works, the stored one the
// system refused (another program holds it) and the name of another of the program's keys on
// the same combination.
struct HotKeyStatus {
    std::optional<HotKeyCombo> shown;
    std::optional<HotKeyCombo> takenElsewhere;
    std::optional<std::string> collision;
    bool operator==(const HotKeyStatus&) const = default;

    // `stored` is the key's preference or scene field, `id` its registration ("restore",
    // "scene:<UUID>"). A paused controller registers nothing: the stored key is shown as is.
    static HotKeyStatus of(AppController& controller, const std::string& id,
                           const std::optional<HotKeyCombo>& stored);
};

}  // namespace ordalux
