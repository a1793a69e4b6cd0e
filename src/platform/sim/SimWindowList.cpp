#include "platform/sim/SimWindowList.h"

#include "platform/sim/SimWorld.h"

namespace ordalux {

bool SimWindowList::isOnScreen(const SimWindow& w) const {
    auto it = world_.apps_.find(w.pid);
    if (it == world_.apps_.end() || !it->second.running || it->second.hidden) return false;
    return !w.closed && !w.minimized && w.onCurrentSpace;
}

WindowListAnswer SimWindowList::copyWindowInfo(std::uint32_t options, std::uint32_t relativeToWindow) {
    SimCall call;
    call.kind = SimCallKind::windowList;
    call.options = options;
    call.name = std::to_string(relativeToWindow);
    world_.enterCall(call, Duration{0});
    if (world_.settings.windowListOverride) return *world_.settings.windowListOverride;

    const bool onScreenOnly = options & WindowListOption::onScreenOnly;
    const bool excludeDesktop = options & WindowListOption::excludeDesktopElements;
    std::vector<std::optional<WindowInfo>> items;
    for (const SimWorld::Slot& slot : world_.stacking_) {
        if (slot.window == 0) {
            if (onScreenOnly && !slot.rawOnScreen) continue;
            if (excludeDesktop && slot.rawDesktopElement) continue;
            items.push_back(slot.raw);
            continue;
        }
        const SimWindow& w = world_.windows_.at(slot.window);
        const SimApp* app = &world_.apps_.at(w.pid);
        if (!app->running || w.closed) continue;
        bool onScreen = isOnScreen(w);
        if (onScreenOnly && !onScreen) continue;
        WindowInfo info;
        info[WindowInfoKey::number] = static_cast<std::int64_t>(w.id);
        info[WindowInfoKey::ownerPID] = static_cast<std::int64_t>(w.pid);
        if (app->name) info[WindowInfoKey::ownerName] = *app->name;
        info[WindowInfoKey::bounds] = WindowInfoRead::boundsDictionary(w.frame);
        info[WindowInfoKey::layer] = w.layer;
        if (w.alpha) info[WindowInfoKey::alpha] = *w.alpha;
        if (onScreen) info[WindowInfoKey::isOnScreen] = true;
        items.emplace_back(std::move(info));
    }
    return WindowListAnswer{std::move(items)};
}

}  // namespace ordalux
