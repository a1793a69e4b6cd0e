#include "app/permission/AccessibilityGrant.h"

#include "core/base/Text.h"

namespace ordalux {

std::shared_ptr<AccessibilityGrantFlow> AccessibilityGrantFlow::create(Environment environment) {
    return std::make_shared<AccessibilityGrantFlow>(Passkey{}, std::move(environment));
}

AccessibilityGrantFlow::AccessibilityGrantFlow(Passkey, Environment environment)
    : env_(std::move(environment)) {
    guide_ = env_.makeGuide(PermissionGuideConfig{appURLs(env_.bundlePath), false, {}});
}

std::vector<std::string> AccessibilityGrantFlow::appURLs(const std::string& bundlePath) {
    std::string_view path = bundlePath;
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const auto slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    if (Text::lowercased(name.substr(dot + 1)) != "app") return {};
    return {std::string(path)};
}

void AccessibilityGrantFlow::begin() {
    const auto urls = appURLs(env_.bundlePath);
    if (urls.empty() || !guide_) {
        // The guide needs a bundle to offer for dragging.
        env_.permissions.promptAccessibility();
        return;
    }
    const Point mouse = env_.mouseLocation ? env_.mouseLocation() : Point{};
    guide_->authorizeAccessibility(urls, Rect::make(mouse.x - 16, mouse.y - 16, 32, 32));
    startWatching();
}

void AccessibilityGrantFlow::startWatching() {
    watchDeadline_ = env_.loop.now() + watchLength;
    if (watchTimer_.isActive()) return;
    std::weak_ptr<AccessibilityGrantFlow> weak = weak_from_this();
    watchTimer_ = env_.loop.every(watchInterval, Duration{0}, [weak] {
        if (auto self = weak.lock()) self->check();
    });
}

void AccessibilityGrantFlow::check() {
    if (env_.permissions.hasAccessibility()) {
        const auto front = env_.frontmostBundleID ? env_.frontmostBundleID() : std::nullopt;
        close(front == systemSettingsBundleID);
    } else if (env_.loop.now() > watchDeadline_) {
        close(false);
    }
}

void AccessibilityGrantFlow::close(bool returnToPreviousApp) {
    guide_->closePanel(returnToPreviousApp);
    watchTimer_.cancel();
    watchTimer_ = TimerHandle{};
}

}  // namespace ordalux
