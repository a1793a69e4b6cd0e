#include "core/windows/ZeroMoveReason.h"

namespace ordalux {

bool ZeroMoveReason::isProblem() const { return kind != Kind::alreadyInPlace && kind != Kind::nothingSaved; }

std::string ZeroMoveReason::clause() const {
    switch (kind) {
        case Kind::wouldNotMove:
            return std::to_string(count) + (count == 1 ? " window" : " windows") + " wouldn\u2019t move";
        case Kind::notRunning: {
            if (names.empty()) return "the apps aren\u2019t running";
            if (names.size() == 1) return names[0] + " isn\u2019t running";
            if (names.size() == 2) return names[0] + " and " + names[1] + " aren\u2019t running";
            return names[0] + " and " + std::to_string(names.size() - 1) + " other apps aren\u2019t running";
        }
        case Kind::noPermission:
            return "Accessibility permission is off";
        case Kind::windowsNotOpen:
            return "the saved windows aren\u2019t open";
        case Kind::leftAlone:
            return "those apps are set to be left alone";
        case Kind::alreadyInPlace:
            return "windows already in place";
        case Kind::nothingSaved:
            return "nothing to put back";
    }
    return "nothing to put back";
}

}  // namespace ordalux
