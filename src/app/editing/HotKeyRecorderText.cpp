#include "app/editing/HotKeyRecorderText.h"

namespace ordalux {

std::string hotKeyRecorderTitle(bool recording, bool compact, const std::optional<HotKeyCombo>& combo,
                                KeyNameStyle names) {
    if (recording) return "Press keys…";
    if (compact) return combo ? "Change" : "Set shortcut";
    return combo ? hotKeyLabel(*combo, names) : "Record shortcut";
}

std::string hotKeyRecorderCaption(const std::optional<HotKeyCombo>& takenElsewhere,
                                  const std::optional<std::string>& usedBy, KeyNameStyle names) {
    if (takenElsewhere) return hotKeyLabel(*takenElsewhere, names) + " is taken by another program";
    if (usedBy) return "Already used by " + *usedBy;
    return "";
}

}  // namespace ordalux
