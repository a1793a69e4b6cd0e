#include "core/model/LearnGate.h"

namespace ordalux {

std::optional<std::vector<WindowRecord>> DeskActivity::captureWindowsIfStable(
    const std::function<std::vector<WindowRecord>()>& capture) const {
    if (suppressesLearning()) return std::nullopt;
    return capture();
}

std::string DeskActivity::description() const {
    auto flag = [](bool value) { return value ? "true" : "false"; };
    return std::string("DeskActivity(sceneIsActive: ") + flag(sceneIsActive) +
           ", isInFlux: " + flag(isInFlux) + ", isStashed: " + flag(isStashed) + ")";
}

bool LearnGate::shouldLearn(const Fingerprint& current, const std::optional<Fingerprint>& last,
                            bool hasExistingLayout, const DeskActivity& activity) {
    if (activity.suppressesLearning()) return false;
    if (!hasExistingLayout) return true;
    if (!last) return true;
    if (current.size() != last->size()) return true;
    for (std::size_t i = 0; i < current.size(); ++i) {
        if (current[i].pid != (*last)[i].pid || !(current[i].frame == (*last)[i].frame)) return true;
    }
    return false;
}

}  // namespace ordalux
