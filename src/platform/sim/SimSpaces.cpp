#include "platform/sim/SimSpaces.h"

#include <algorithm>

#include "platform/sim/SimWorld.h"

namespace ordalux {

void SimSpaces::setDisplay(SimDisplaySpaces display) {
    if (display.displayIdentifier) {
        if (SimDisplaySpaces* existing = find(*display.displayIdentifier)) {
            *existing = std::move(display);
            published();
            return;
        }
    }
    displays_.push_back(std::move(display));
    published();
}

void SimSpaces::clear() {
    displays_.clear();
    published();
}

SimDisplaySpaces* SimSpaces::find(const std::string& identifier) {
    for (auto& d : displays_)
        if (d.displayIdentifier == identifier) return &d;
    return nullptr;
}

const SimDisplaySpaces* SimSpaces::find(const std::string& identifier) const {
    for (const auto& d : displays_)
        if (d.displayIdentifier == identifier) return &d;
    return nullptr;
}

const SimSpace* SimSpaces::current(const std::string& identifier) const {
    world_.applyDue();
    const SimDisplaySpaces* d = find(identifier);
    if (!d || !d->current || *d->current >= d->spaces.size()) return nullptr;
    return &d->spaces[*d->current];
}

std::optional<std::size_t> SimSpaces::currentIndex(const std::string& identifier) const {
    world_.applyDue();
    const SimDisplaySpaces* d = find(identifier);
    if (!d || !d->current || *d->current >= d->spaces.size()) return std::nullopt;
    return *d->current + 1;
}

void SimSpaces::show(const std::string& identifier, std::size_t index) {
    SimDisplaySpaces* d = find(identifier);
    if (!d || index == 0 || index > d->spaces.size()) return;
    d->current = index - 1;
    world_.noteDesktopEvent(identifier + " shows Desktop " + std::to_string(index));
    published();
}

const SimDisplay* SimSpaces::displayFor(const std::string& identifier) const {
    for (const SimDisplay& d : world_.displayModels()) {
        if (identifier == "Main" ? d.bounds.origin == Point{0, 0} : d.uuid == identifier) return &d;
    }
    return nullptr;
}

std::optional<std::string> SimSpaces::identifierOf(const SimDisplay& display) const {
    if (display.uuid && find(*display.uuid)) return *display.uuid;
    if (display.bounds.origin == Point{0, 0} && find("Main")) return std::string("Main");
    return std::nullopt;
}

void SimSpaces::stepDisplayAt(Point point, int direction) {
    const SimDisplay* under = nullptr;
    for (const SimDisplay& d : world_.displayModels()) {
        const Rect& b = d.bounds;
        if (point.x >= b.minX() && point.x < b.maxX() && point.y >= b.minY() && point.y < b.maxY()) {
            under = &d;
            break;
        }
    }
    if (!under || swallowsShortcuts) return;
    std::optional<std::string> identifier = identifierOf(*under);
    if (!identifier) return;
    world_.afterDelay(switchLatency, [id = *identifier, direction](SimWorld& world) {
        SimSpaces& spaces = world.spaces();
        std::optional<std::size_t> at = spaces.currentIndex(id);
        const SimDisplaySpaces* d = spaces.find(id);
        if (!at || !d) return;
        const auto count = static_cast<std::ptrdiff_t>(d->spaces.size());
        const std::ptrdiff_t next =
            std::clamp<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(*at) + direction, 1, count);
        if (next != static_cast<std::ptrdiff_t>(*at)) spaces.show(id, static_cast<std::size_t>(next));
    });
}

void SimSpaces::published() {
    world_.preferences().store("com.apple.spaces", "SpacesDisplayConfiguration", configuration());
}

}  // namespace ordalux
