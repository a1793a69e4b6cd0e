#pragma once

#include <optional>
#include <string>

#include "core/model/HotKeyCombo.h"
#include "core/model/KeyNames.h"

namespace ordalux {

// What a hot-key recorder says. Its button: "Press keys…" while it listens; otherwise the
// compact one offers "Change" or "Set shortcut", the full one names the combination or offers
// "Record shortcut".
std::string hotKeyRecorderTitle(bool recording, bool compact, const std::optional<HotKeyCombo>& combo,
                                KeyNameStyle names);
// The caption under it: a combination the system refused because another program holds it
// comes first, then the name of what already uses it here; empty: no caption.
std::string hotKeyRecorderCaption(const std::optional<HotKeyCombo>& takenElsewhere,
                                  const std::optional<std::string>& usedBy, KeyNameStyle names);

}  // namespace ordalux
