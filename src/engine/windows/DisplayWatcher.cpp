#include "engine/windows/DisplayWatcher.h"

#include <cmath>
#include <cstdio>
#include <variant>

#include "core/base/AppLog.h"
#include "core/base/Text.h"
#include "core/model/ConfigID.h"
#include "core/windows/CoordSpace.h"

namespace ordalux {

std::shared_ptr<DisplayWatcher> DisplayWatcher::create(MainLoop& loop, Displays& displays) {
    return std::make_shared<DisplayWatcher>(Passkey{}, loop, displays);
}

DisplayWatcher::DisplayWatcher(Passkey, MainLoop& loop, Displays& displays)
    : loop_(loop), platformDisplays_(displays) {}

void DisplayWatcher::start() {
    if (started_) return;
    started_ = true;
    refresh();
    // The system may call from a thread of its own: hop to the main loop before touching
    // anything. The watcher is not kept alive by the registration.
    std::weak_ptr<DisplayWatcher> weak = weak_from_this();
    MainLoop* loop = &loop_;
    platformDisplays_.registerReconfigurationCallback([weak, loop](DisplayID, std::uint32_t) {
        if (weak.expired()) return;
        loop->post([weak] {
            if (auto self = weak.lock()) self->scheduleSettle();
        });
    });
}

void DisplayWatcher::scheduleSettle() {
    settleWork_.cancel();
    std::weak_ptr<DisplayWatcher> weak = weak_from_this();
    settleWork_ = loop_.after(seconds(settleSeconds), [weak] {
        if (auto self = weak.lock()) self->settle();
    });
}

void DisplayWatcher::settle() {
    refresh();
    AppLog::shared().log("display settled: " + std::to_string(displays_.size()) + " displays, config " +
                         configID_.substr(0, 8));
    if (onDeskSettled) onDeskSettled(configID_, displays_);
}

void DisplayWatcher::refresh() {
    displays_ = currentDisplays(platformDisplays_);
    std::vector<std::string> identities;
    identities.reserve(displays_.size());
    for (const auto& d : displays_) identities.push_back(d.edidUUID);
    configID_ = ConfigID::compute(identities);
}

std::vector<DisplayInfo> DisplayWatcher::currentDisplays(Displays& displays) {
    std::vector<ScreenInfo> screens = displays.screens();
    if (screens.empty()) return {};
    const double height = primaryHeight(screens);
    std::vector<DisplayInfo> out;
    for (const ScreenInfo& screen : screens) {
        auto id = displayNumber(screen);
        if (!id) continue;
        DisplayInfo info;
        // Names and identities come from the system and the display's own data: made valid
        // UTF-8 before the layouts keep them.
        info.uuid = Text::repairedUtf8(displays.displayUUID(*id).value_or(""));
        info.edidUUID =
            edidUUID(displays.vendorNumber(*id), displays.modelNumber(*id), displays.serialNumber(*id));
        info.name = Text::repairedUtf8(screen.localizedName);
        info.isBuiltin = displays.isBuiltin(*id);
        // The toolkit counts y upwards from the primary display's bottom; everything the
        // program keeps counts it downwards from its top.
        info.frame = CoordSpace::flip(screen.frame, height);
        info.visibleFrame = CoordSpace::flip(screen.visibleFrame, height);
        out.push_back(std::move(info));
    }
    return out;
}

double DisplayWatcher::primaryHeight(const std::vector<ScreenInfo>& screens) {
    std::vector<Rect> frames;
    frames.reserve(screens.size());
    for (const auto& s : screens) frames.push_back(s.frame);
    return CoordSpace::primaryHeight(frames);
}

std::string DisplayWatcher::edidUUID(std::uint32_t vendor, std::uint32_t model, std::uint32_t serial) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08X-0000-0000-%04X-%08X", static_cast<unsigned>(vendor),
                  static_cast<unsigned>(model & 0xFFFF), static_cast<unsigned>(serial));
    return buf;
}

std::optional<DisplayID> DisplayWatcher::displayNumber(const ScreenInfo& screen) {
    if (!screen.screenNumber) return std::nullopt;
    if (auto i = std::get_if<std::int64_t>(&*screen.screenNumber)) return static_cast<DisplayID>(*i);
    if (auto d = std::get_if<double>(&*screen.screenNumber)) {
        if (!std::isfinite(*d) || std::abs(*d) >= 9.2e18) return std::nullopt;
        return static_cast<DisplayID>(static_cast<std::int64_t>(*d));
    }
    return std::nullopt;
}

}  // namespace ordalux
