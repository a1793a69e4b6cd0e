#include "engine/spaces/SpaceSwitcher.h"

#include <cstdlib>

#include "core/base/AppLog.h"
#include "core/spaces/DesktopRules.h"
#include "core/spaces/SpaceNavigation.h"
#include "engine/windows/DisplayWatcher.h"

namespace ordalux::SpaceSwitcher {

namespace {

void putPointerBack(Platform& p, const std::optional<Point>& saved) {
    if (!saved) return;
    p.input.warpPointer(*saved);
    p.input.associateMouseAndCursor(true);
}

std::string desktop(std::int64_t index) { return "Desktop " + std::to_string(index); }

}  // namespace

std::string Failure::description() const {
    switch (kind) {
        case Kind::didNotArrive:
            return "pressed the arrows but the display is on " + current.value_or("an unknown Desktop") +
                   " instead of " + target;
        case Kind::displayGone:
            return "the display has no current Desktop";
        case Kind::hotkeysDisabled:
            return "the Move left/right a space shortcuts are off in System Settings \u2192 Keyboard \u2192 "
                   "Keyboard "
                   "Shortcuts \u2192 Mission Control";
    }
    return {};
}

bool hotkeysEnabled(PreferenceDomains& preferences) {
    return DesktopRules::spaceShortcutsEnabled(preferences.copyValue(shortcutsKey, shortcutsDomain));
}

Point centre(Displays& displays, const ScreenInfo& screen) {
    std::optional<DisplayID> number = DisplayWatcher::displayNumber(screen);
    if (!number) return {0, 0};
    return displays.displayBounds(*number).center();
}

Task<std::optional<Failure>> go(Platform p, SkyLightSpaces& skyLight, SpaceInfo target, ScreenInfo screen) {
    const std::optional<std::int64_t> steps = SpaceNavigation::steps(target, skyLight.liveSpaces());
    if (!steps) co_return Failure{Failure::Kind::displayGone, {}, {}};
    if (*steps == 0) co_return std::nullopt;
    if (!hotkeysEnabled(p.preferences)) co_return Failure{Failure::Kind::hotkeysDisabled, {}, {}};

    const std::optional<Point> saved = p.input.pointerLocation();
    p.input.warpPointer(centre(p.displays, screen));
    p.input.associateMouseAndCursor(true);
    co_await pauseFor(p.loop, settleAfterWarp);

    const bool left = *steps < 0;
    const std::int64_t count = std::llabs(*steps);
    AppLog::shared().log("desktops: " + screen.localizedName + ": " + std::to_string(count) + " step(s) " +
                         (left ? "left" : "right") + " to " + desktop(target.index));
    for (std::int64_t i = 0; i < count; ++i) {
        for (bool down : {true, false}) {
            std::optional<KeyEvent> event =
                p.input.createKeyboardEvent(left ? VirtualKey::leftArrow : VirtualKey::rightArrow, down);
            if (!event) continue;
            event->flags = arrowFlags;
            p.input.post(*event);
        }
        co_await pauseFor(p.loop, afterEachStep);
    }

    for (int check = 0; check < arrivalChecks; ++check) {
        for (const SpaceInfo& space : skyLight.liveSpaces()) {
            if (space.uuid != target.uuid) continue;
            if (space.isCurrent) {
                putPointerBack(p, saved);
                co_return std::nullopt;
            }
            break;
        }
        co_await pauseFor(p.loop, arrivalCheckInterval);
    }

    std::optional<std::string> current;
    for (const SpaceInfo& space : skyLight.liveSpaces()) {
        if (space.displayID == target.displayID && space.isCurrent) {
            current = desktop(space.index);
            break;
        }
    }
    putPointerBack(p, saved);
    co_return Failure{Failure::Kind::didNotArrive, desktop(target.index), current};
}

}  // namespace ordalux::SpaceSwitcher
