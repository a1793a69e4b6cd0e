#include "platform/sim/SimDisplays.h"

#include <algorithm>

#include "platform/sim/SimWorld.h"

namespace ordalux {

std::optional<std::uint32_t> SimDisplays::activeDisplayCount() {
    SimCall call;
    call.kind = SimCallKind::activeDisplays;
    world_.enterCall(call, Duration{0});
    if (world_.settings.displayCountFails) return std::nullopt;
    return static_cast<std::uint32_t>(world_.displays_.size());
}

std::optional<std::vector<DisplayID>> SimDisplays::activeDisplayList(std::uint32_t maxDisplays) {
    SimCall call;
    call.kind = SimCallKind::activeDisplays;
    call.options = maxDisplays;
    call.flag = true;
    world_.enterCall(call, Duration{0});
    if (world_.settings.displayListFails) return std::nullopt;
    std::uint32_t limit = maxDisplays;
    if (world_.settings.displayListLimit) limit = std::min(limit, *world_.settings.displayListLimit);
    std::vector<DisplayID> ids;
    for (const auto& d : world_.displays_) {
        if (ids.size() >= limit) break;
        ids.push_back(d.id);
    }
    return ids;
}

Rect SimDisplays::displayBounds(DisplayID id) {
    for (const auto& d : world_.displays_)
        if (d.id == id) return d.bounds;
    return Rect{};
}

std::optional<std::string> SimDisplays::displayUUID(DisplayID id) {
    for (const auto& d : world_.displays_)
        if (d.id == id) return d.uuid;
    return std::nullopt;
}

std::uint32_t SimDisplays::vendorNumber(DisplayID id) {
    for (const auto& d : world_.displays_)
        if (d.id == id) return d.vendor;
    return 0;
}

std::uint32_t SimDisplays::modelNumber(DisplayID id) {
    for (const auto& d : world_.displays_)
        if (d.id == id) return d.model;
    return 0;
}

std::uint32_t SimDisplays::serialNumber(DisplayID id) {
    for (const auto& d : world_.displays_)
        if (d.id == id) return d.serial;
    return 0;
}

bool SimDisplays::isBuiltin(DisplayID id) {
    for (const auto& d : world_.displays_)
        if (d.id == id) return d.builtin;
    return false;
}

std::vector<ScreenInfo> SimDisplays::screens() {
    SimCall call;
    call.kind = SimCallKind::screens;
    world_.enterCall(call, Duration{0});
    if (world_.displays_.empty()) return {};
    // The toolkit's y axis grows upwards from the bottom of the primary display, the one
    // at the global origin.
    double primaryHeight = world_.displays_.front().bounds.height();
    for (const auto& d : world_.displays_)
        if (d.bounds.origin.x == 0 && d.bounds.origin.y == 0) {
            primaryHeight = d.bounds.height();
            break;
        }
    auto toToolkit = [&](const Rect& r) {
        return Rect::make(r.minX(), primaryHeight - r.maxY(), r.width(), r.height());
    };
    std::vector<ScreenInfo> out;
    for (const auto& d : world_.displays_) {
        ScreenInfo s;
        s.screenNumber = d.screenNumber;
        s.localizedName = d.name;
        s.frame = toToolkit(d.bounds);
        s.visibleFrame = toToolkit(d.visibleFrame);
        out.push_back(std::move(s));
    }
    return out;
}

void SimDisplays::registerReconfigurationCallback(DisplayReconfigurationCallback callback) {
    SimCall call;
    call.kind = SimCallKind::registerDisplayCallback;
    world_.enterCall(call, Duration{0});
    world_.displayCallbacks_.push_back(std::move(callback));
}

}  // namespace ordalux
