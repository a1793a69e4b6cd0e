#include "platform/x11/X11WindowList.h"

namespace ordalux {

std::int64_t X11WindowList::layerOf(const X11WindowFacts& f) {
    switch (f.type) {
        case X11WindowType::desktop:
            return desktopLayer;
        case X11WindowType::dock:
            return dockLayer;
        case X11WindowType::utility:
        case X11WindowType::toolbar:
        case X11WindowType::menu:
            return floatingLayer;
        default:
            return f.above ? floatingLayer : 0;
    }
}

WindowListAnswer X11WindowList::copyWindowInfo(std::uint32_t options, std::uint32_t) {
    X11Connection& x = windows_.connection();
    if (x.broken()) return {};
    std::vector<xcb_window_t> clients = windows_.clients();
    std::vector<X11WindowFacts> facts = windows_.read(
        clients, X11Windows::geometry | X11Windows::pid | X11Windows::state | X11Windows::identity);

    std::vector<std::optional<WindowInfo>> items;
    for (auto it = facts.rbegin(); it != facts.rend(); ++it) {
        const X11WindowFacts& f = *it;
        if (f.gone) continue;
        const bool onScreen = f.viewable && !f.hidden && f.onCurrentDesktop;
        if ((options & WindowListOption::onScreenOnly) && !onScreen) continue;
        if ((options & WindowListOption::excludeDesktopElements) && f.type == X11WindowType::desktop)
            continue;
        WindowInfo info;
        info[WindowInfoKey::number] = static_cast<std::int64_t>(f.window);
        if (f.pid) info[WindowInfoKey::ownerPID] = static_cast<std::int64_t>(*f.pid);
        if (!f.className.empty()) info[WindowInfoKey::ownerName] = f.className;
        info[WindowInfoKey::bounds] = WindowInfoRead::boundsDictionary(f.frame);
        info[WindowInfoKey::layer] = layerOf(f);
        info[WindowInfoKey::alpha] = f.opacity.value_or(1.0);
        info[WindowInfoKey::isOnScreen] = onScreen;
        items.emplace_back(std::move(info));
    }
    WindowListAnswer answer;
    answer.items = std::move(items);
    return answer;
}

}  // namespace ordalux
