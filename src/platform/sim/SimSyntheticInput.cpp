#include "platform/sim/SimSyntheticInput.h"

#include <cstdio>
#include <string>

#include "platform/sim/SimWorld.h"

namespace ordalux {

namespace {

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Whether the keyboard-shortcut preferences leave the shortcut on (as the system reads them:
// only an "enabled" that is false switches it off).
bool shortcutOn(SimWorld& world, const char* entry) {
    auto stored = world.preferences().stored("com.apple.symbolichotkeys", "AppleSymbolicHotKeys");
    if (!stored || !stored->dictionary()) return true;
    const PropertyList* shortcut = stored->dictionary()->find(entry);
    if (!shortcut || !shortcut->dictionary()) return true;
    const PropertyList* enabled = shortcut->dictionary()->find("enabled");
    return !(enabled && enabled->boolean() == false);
}

}  // namespace

std::optional<KeyEvent> SimSyntheticInput::createKeyboardEvent(std::uint16_t key, bool keyDown) {
    if (keyEventsFail) return std::nullopt;
    if (keyEventsFailingNext > 0) {
        --keyEventsFailingNext;
        return std::nullopt;
    }
    return KeyEvent{key, keyDown, 0};
}

void SimSyntheticInput::post(const KeyEvent& event) {
    world_.applyDue();
    posted_.push_back(event);
    char flags[32];
    std::snprintf(flags, sizeof flags, "%#llx", static_cast<unsigned long long>(event.flags));
    world_.noteDesktopEvent(std::string("key ") + (event.keyDown ? "down " : "up ") +
                            std::to_string(event.key) + " flags " + (event.flags ? flags : "0"));
    if (!event.keyDown) return;
    if (event.key == VirtualKey::escape) {
        world_.dock().escape();
        return;
    }
    const bool left = event.key == VirtualKey::leftArrow;
    if ((left || event.key == VirtualKey::rightArrow) && (event.flags & EventFlag::control)) {
        if (shortcutOn(world_, left ? "79" : "81")) world_.spaces().stepDisplayAt(pointer, left ? -1 : 1);
    }
}

std::optional<Point> SimSyntheticInput::pointerLocation() {
    if (pointerEventFails) return std::nullopt;
    return pointer;
}

void SimSyntheticInput::warpPointer(Point to) {
    world_.applyDue();
    pointer = to;
    world_.noteDesktopEvent("warp " + number(to.x) + "," + number(to.y));
}

void SimSyntheticInput::associateMouseAndCursor(bool connected) {
    world_.noteDesktopEvent(connected ? "associate mouse" : "dissociate mouse");
}

}  // namespace ordalux
