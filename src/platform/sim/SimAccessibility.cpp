#include "platform/sim/SimAccessibility.h"

#include "platform/sim/SimWorld.h"

namespace ordalux {

Duration SimAccessibility::latencyOf(AXElement element) const {
    if (element.raw >= SimWorld::applicationElementBase) {
        auto it = world_.apps_.find(static_cast<Pid>(element.raw - SimWorld::applicationElementBase));
        return it == world_.apps_.end() ? Duration{0} : it->second.latency;
    }
    auto w = world_.windows_.find(element.raw);
    if (w == world_.windows_.end()) return Duration{0};
    if (w->second.latency) return *w->second.latency;
    auto a = world_.apps_.find(w->second.pid);
    return a == world_.apps_.end() ? Duration{0} : a->second.latency;
}

AXElement SimAccessibility::createApplication(Pid pid) {
    SimCall call;
    call.kind = SimCallKind::axCreateApplication;
    call.pid = pid;
    world_.enterCall(std::move(call), Duration{0});
    return world_.applicationElement(pid);
}

AXCopyResult SimAccessibility::copyAttributeValue(AXElement element, std::string_view attribute) {
    SimCall call;
    call.kind = SimCallKind::axRead;
    call.name = std::string(attribute);
    const bool isApp = element.raw >= SimWorld::applicationElementBase;
    if (isApp) {
        call.pid = static_cast<Pid>(element.raw - SimWorld::applicationElementBase);
    } else if (auto w = world_.windows_.find(element.raw); w != world_.windows_.end()) {
        call.pid = w->second.pid;
        call.window = element.raw;
    }
    std::size_t index = world_.journal_.size();
    world_.enterCall(call, latencyOf(element));

    auto answer = [&]() -> AXCopyResult {
        if (!world_.settings.trusted) return AXCopyResult::failed(AXError::apiDisabled);
        if (element.isNull()) return AXCopyResult::failed(AXError::illegalArgument);
        if (auto dockAnswer = world_.dock_->copyAttributeValue(element, attribute)) return *dockAnswer;
        if (isApp) {
            SimApp* app = world_.findApplication(call.pid);
            if (!app || !app->running) return AXCopyResult::failed(AXError::cannotComplete);
            if (app->brokenWith) return AXCopyResult::failed(*app->brokenWith);
            if (auto o = app->readOverrides.find(attribute); o != app->readOverrides.end()) return o->second;
            if (attribute == AXAttribute::windows) {
                AXValue::List list;
                for (SimWindowID id : app->windows) {
                    const SimWindow& w = world_.windows_.at(id);
                    if (w.listedByAX && !w.closed) list.emplace_back(AXElement{id});
                }
                return AXCopyResult::ok(AXValue(std::move(list)));
            }
            if (attribute == AXAttribute::focusedWindow) {
                std::optional<SimWindowID> focus = app->focusedWindow;
                if (!focus) {
                    for (SimWindowID id : app->windows)
                        if (world_.windows_.at(id).listedByAX && !world_.windows_.at(id).minimized) {
                            focus = id;
                            break;
                        }
                }
                if (!focus) return AXCopyResult::failed(AXError::noValue);
                return AXCopyResult::ok(AXValue(AXElement{*focus}));
            }
            if (attribute == AXAttribute::role) return AXCopyResult::ok(AXValue("AXApplication"));
            if (attribute == AXAttribute::title && app->name) return AXCopyResult::ok(AXValue(*app->name));
            return AXCopyResult::failed(AXError::attributeUnsupported);
        }
        auto it = world_.windows_.find(element.raw);
        if (it == world_.windows_.end() || it->second.closed)
            return AXCopyResult::failed(AXError::invalidUIElement);
        const SimWindow& w = it->second;
        SimApp* app = world_.findApplication(w.pid);
        if (!app || !app->running) return AXCopyResult::failed(AXError::invalidUIElement);
        if (app->brokenWith) return AXCopyResult::failed(*app->brokenWith);
        if (auto o = w.readOverrides.find(attribute); o != w.readOverrides.end()) return o->second;
        if (attribute == AXAttribute::position) return AXCopyResult::ok(AXValue(w.frame.origin));
        if (attribute == AXAttribute::size) return AXCopyResult::ok(AXValue(w.frame.size));
        if (attribute == AXAttribute::title) {
            if (!w.title) return AXCopyResult::failed(AXError::noValue);
            return AXCopyResult::ok(AXValue(*w.title));
        }
        if (attribute == AXAttribute::minimized) return AXCopyResult::ok(AXValue(w.minimized));
        if (attribute == AXAttribute::fullScreen) return AXCopyResult::ok(AXValue(w.fullScreen));
        if (attribute == AXAttribute::subrole) return AXCopyResult::ok(AXValue(w.subrole));
        if (attribute == AXAttribute::role) return AXCopyResult::ok(AXValue("AXWindow"));
        return AXCopyResult::failed(AXError::attributeUnsupported);
    };
    AXCopyResult result = answer();
    world_.journal_[index].result = result.error;
    return result;
}

AXError SimAccessibility::setAttributeValue(AXElement element, std::string_view attribute,
                                            const AXValue& value) {
    SimCall call;
    call.kind = SimCallKind::axWrite;
    call.name = std::string(attribute);
    call.value = value;
    auto found = world_.windows_.find(element.raw);
    const bool isWindow = element.raw < SimWorld::applicationElementBase && found != world_.windows_.end();
    if (isWindow) {
        call.pid = found->second.pid;
        call.window = element.raw;
    } else if (element.raw >= SimWorld::applicationElementBase) {
        call.pid = static_cast<Pid>(element.raw - SimWorld::applicationElementBase);
    }
    std::size_t index = world_.journal_.size();
    world_.enterCall(call, latencyOf(element));

    auto perform = [&]() -> AXError {
        if (!world_.settings.trusted) return AXError::apiDisabled;
        if (!isWindow)
            return element.raw >= SimWorld::applicationElementBase ? AXError::attributeUnsupported
                                                                   : AXError::invalidUIElement;
        SimWindow& w = world_.windows_.at(element.raw);
        SimApp* app = world_.findApplication(w.pid);
        if (w.closed || !app || !app->running) return AXError::invalidUIElement;
        if (app->brokenWith) return *app->brokenWith;
        if (auto e = w.writeErrors.find(attribute); e != w.writeErrors.end()) return e->second;
        if (attribute == AXAttribute::position) {
            auto t = value.typed();
            auto p = t ? t->point() : std::nullopt;
            if (!p) return AXError::illegalArgument;
            if (!w.refusesMove && !w.fullScreen) w.frame.origin = *p;
            return AXError::success;
        }
        if (attribute == AXAttribute::size) {
            auto t = value.typed();
            auto s = t ? t->size() : std::nullopt;
            if (!s) return AXError::illegalArgument;
            if (!w.refusesResize && !w.fullScreen) w.frame.size = *s;
            return AXError::success;
        }
        if (attribute == AXAttribute::minimized) {
            auto b = value.boolean();
            if (!b) return AXError::illegalArgument;
            if (!(*b && w.refusesMinimize)) w.minimized = *b;
            return AXError::success;
        }
        if (attribute == AXAttribute::fullScreen) {
            auto b = value.boolean();
            if (!b) return AXError::illegalArgument;
            bool target = *b;
            if (w.fullScreenTransition > Duration{0}) {
                SimWindowID id = w.id;
                world_.afterDelay(w.fullScreenTransition, [id, target](SimWorld& world) {
                    auto it = world.windows_.find(id);
                    if (it != world.windows_.end() && !it->second.closed)
                        world.setWindowFullScreen(id, target);
                });
            } else {
                world_.setWindowFullScreen(w.id, target);
            }
            return AXError::success;
        }
        return AXError::attributeUnsupported;
    };
    AXError result = perform();
    world_.journal_[index].result = result;
    return result;
}

AXError SimAccessibility::setFrame(AXElement element, Point position, Size size) {
    const AXError moved = setAttributeValue(element, AXAttribute::position, AXValue(position));
    const AXError sized = setAttributeValue(element, AXAttribute::size, AXValue(size));
    return moved != AXError::success ? moved : sized;
}

AXError SimAccessibility::performAction(AXElement element, std::string_view action) {
    SimCall call;
    call.kind = SimCallKind::axAction;
    call.name = std::string(action);
    auto found = world_.windows_.find(element.raw);
    if (found != world_.windows_.end()) {
        call.pid = found->second.pid;
        call.window = element.raw;
    }
    std::size_t index = world_.journal_.size();
    world_.enterCall(call, latencyOf(element));
    AXError result = AXError::actionUnsupported;
    if (!world_.settings.trusted) {
        result = AXError::apiDisabled;
    } else if (auto dockResult = world_.dock_->performAction(element, action)) {
        result = *dockResult;
    } else if (found != world_.windows_.end() && !found->second.closed && action == "AXRaise") {
        world_.raise(found->first);
        result = AXError::success;
    }
    world_.journal_[index].result = result;
    return result;
}

RemoteTokenFunction SimAccessibility::createWithRemoteToken() {
    SimCall lookup;
    lookup.kind = SimCallKind::axRemoteTokenLookup;
    world_.record(lookup);
    if (!world_.settings.remoteTokenAvailable) return {};
    return [this](const std::vector<std::uint8_t>& token) -> AXElement {
        SimCall call;
        call.kind = SimCallKind::axRemoteToken;
        if (token.size() != 20) {
            world_.enterCall(call, Duration{0});
            return AXElement{};
        }
        auto le32 = [&](std::size_t at) {
            std::uint32_t v = 0;
            for (int i = 3; i >= 0; --i) v = (v << 8) | token[at + i];
            return v;
        };
        std::uint64_t raw = 0;
        for (int i = 7; i >= 0; --i) raw = (raw << 8) | token[12 + i];
        Pid pid = static_cast<Pid>(le32(0));
        std::int64_t elementID = static_cast<std::int64_t>(raw);
        call.pid = pid;
        call.name = std::to_string(elementID);
        world_.enterCall(call, Duration{0});
        if (le32(4) != 0 || le32(8) != 0x636F636F) return AXElement{};
        SimApp* app = world_.findApplication(pid);
        if (!app || !app->running) return AXElement{};
        for (SimWindowID id : app->windows) {
            const SimWindow& w = world_.windows_.at(id);
            if (!w.closed && w.remoteElementID == elementID) return AXElement{id};
        }
        return AXElement{};
    };
}

bool SimAccessibility::isProcessTrusted() {
    SimCall call;
    call.kind = SimCallKind::axTrustCheck;
    world_.enterCall(call, Duration{0});
    return world_.settings.trusted;
}

bool SimAccessibility::isProcessTrustedWithOptions(bool prompt) {
    SimCall call;
    call.kind = SimCallKind::axTrustCheck;
    call.flag = prompt;
    world_.enterCall(call, Duration{0});
    if (prompt && !world_.settings.trusted) ++world_.prompts_;
    return world_.settings.trusted;
}

}  // namespace ordalux
